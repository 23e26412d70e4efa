#!/usr/bin/env bash
# A long paste keeps the window's thread busy while a close and a press wait behind it, in
# either order, or a press waits and then the window is destroyed from outside (as `xdotool
# windowclose` does): the program ends with exit code 0 every time, and prints nothing.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display

# 32,767 CJK ideographs: the box alone takes the better part of a second to lay them out.
perl -CS -e 'print chr(0x4E00 + $_ % 0x5000) for 0 .. 32766' >"$WORK/cjk"
ROUNDS=3

# Starts the program, pastes the text and queues what "$@" sends behind the paste, while the
# window's thread is still busy with it.
paste_then() {
    start_program
    send_paste "$WORK/cjk"
    "$@"
}
close_window() { xdotool key alt+F4; } # the window manager's close: WM_DELETE_WINDOW
press_area() { click_in_area 300 150; }
destroy_window() { xdotool windowclose "$WID"; }

expect_quiet_exit() {
    wait_for_exit 20
    [ "$EXIT_STATUS" = 0 ] || fail "$1, round $2: exit code $EXIT_STATUS"
    [ ! -s "$WORK/program.log" ] || fail "$1, round $2: printed $(cat "$WORK/program.log")"
}

for round in $(seq $ROUNDS); do
    paste_then eval "close_window; press_area"
    expect_quiet_exit "close, then a press" "$round"
    paste_then eval "press_area; close_window"
    expect_quiet_exit "a press, then a close" "$round"
    paste_then eval "press_area; destroy_window"
    expect_quiet_exit "a press, then the window destroyed" "$round"
done
echo "busy: ok, $ROUNDS rounds of each order"
