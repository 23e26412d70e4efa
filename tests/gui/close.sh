#!/usr/bin/env bash
# Closing the window during a run ends the program at once, with exit code 0.
source "$(dirname "$0")/common.sh"
start_display
start_program

type_into_box "abc"
log_captions
click_in_area 300 159
wait_for_title_like "$(caption 300 159 '*')" "no run going"
# The window manager's close (WM_DELETE_WINDOW), as the title-bar button sends it.
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 10
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
! last_caption_logged || fail "the run had ended before the close: $(tail -n 1 "$WORK/captions.log")"
echo "close: ok"
