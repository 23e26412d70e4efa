#!/usr/bin/env bash
# Closing the window during a run ends the program at once, with exit code 0.
source "$(dirname "$0")/common.sh"
start_display
start_program

type_into_box "abc"
click_at 300 200
sleep 0.6
case "$(window_title)" in
    "X: 300; Y: 159 | "*) ;;
    *) fail "no run going: '$(window_title)'" ;;
esac
# The window manager's close (WM_DELETE_WINDOW), as the title-bar button sends it.
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 2
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
echo "close: ok"
