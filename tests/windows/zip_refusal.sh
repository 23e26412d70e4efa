#!/usr/bin/env bash
# Under Wine too, an empty box refuses the run with a message box in Russian that Return
# closes, and no run starts.
source "$(dirname "$0")/wine-window.sh"
start_wine_display
unpack_zip
start_wine_program "$APP_DIR/text-rotation.exe"

click_box # empties the box
click_in_area 300 159
box=$(wait_for_box) || exit 1
wait_for_text "the refusal box" "$box" all - - - "Пожалуйста, введите свой текст!"
case "$(window_title)" in
    "X: "*) fail "a run started: $(window_title)" ;;
esac

close_box_with_return "$box"
# Whatever the Return did, the program has done it once it follows the pointer after it.
sync_with_program
case "$(window_title)" in
    "X: "*) fail "a run started after the box: $(window_title)" ;;
esac

xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
echo "zip refusal: ok"
