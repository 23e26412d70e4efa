#!/usr/bin/env bash
# One whole turn of the program from the unpacked zip under Wine: Cyrillic text typed on a
# Russian keyboard, a press in the drawing area, the 37 captions of a clockwise run in order,
# the red marker on the pivot and the last frame's text left standing.
source "$(dirname "$0")/wine-window.sh"
start_wine_display
unpack_zip
start_wine_program "$APP_DIR/text-rotation.exe"

click_box # empties the box
xdotool type --delay 30 "Привет"
log_captions
# The press comes after the keys: Wine hands the program both in their order.
click_in_area 100 50
wait_for_logged_end 15
check_clockwise_captions 100 50
# The last frame reads left to right, right of and below the pivot; what it reads is the typed
# text, so the Russian keys reached the program as Russian letters.
wait_for_last_frame "$WORK/after.png" 100 50
expect_text "the last frame" "$(read_text "$WORK/after.png" 100 $((50 + AREA_TOP)) 100 26)" "Привет"
expect_text "the text box" "$(read_text "$WORK/after.png" $((EDIT_LEFT + 3)) $((EDIT_TOP + 3)) \
    $((EDIT_WIDTH - 13)) $((EDIT_HEIGHT - 6)))" "Привет"

xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
echo "zip run: ok"
