#!/usr/bin/env bash
# A main window destroyed from outside, without a close request (as `xdotool windowclose`
# does), ends the program with exit code 0 at once: during a run, with the About box open and
# with the error box open. Nothing is printed on the way out. A message box destroyed so goes
# as if its OK button had been pressed: the main window takes input again.
source "$(dirname "$0")/common.sh"
start_display

# Destroys the main window and checks the program ends promptly and quietly.
destroy_and_expect_exit() {
    local what="$1"
    xdotool windowclose "$WID"
    wait_for_exit 10
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit code $EXIT_STATUS"
    [ ! -s "$WORK/program.log" ] || fail "$what: printed $(cat "$WORK/program.log")"
    echo "$what: ended with 0"
}

# Destroys message box $1 and waits for the main window to have the focus again.
destroy_box() {
    xdotool windowclose "$1"
    wait_until_gone "$1" "the box stayed after its window was destroyed"
    wait_for_active "$WID" "the main window after the box"
}

start_program
type_into_box "abc"
click_in_area 300 159
wait_for_title_like "$(caption 300 159 '*')" "no run"
destroy_and_expect_exit "during a run"

start_program
click_at "$LINK_X" "$LINK_Y" # «О программе»
box=$(wait_for_box) || exit 1
destroy_and_expect_exit "About box open"

start_program
click_in_area 300 159 # the box still holds the prompt: refused
box=$(wait_for_box) || exit 1
[ -z "$(window_title)" ] || [ "$(window_title)" = "Вращение текста относительно точки" ] ||
    fail "a run started: $(window_title)"
destroy_and_expect_exit "error box open"

start_program
click_at "$LINK_X" "$LINK_Y"
box=$(wait_for_box) || exit 1
destroy_box "$box"
type_into_box "abc"
click_in_area 300 159
wait_for_title_like "$(caption 300 159 '*')" "About box destroyed: no run"
echo "About box destroyed: the window takes a run"
wait_for_title "$(caption 300 159 0)"
click_box # empties the box: refused
click_in_area 300 159
box=$(wait_for_box) || exit 1
destroy_box "$box"
type_into_box "xyz"
click_in_area 10 19
wait_for_title_like "$(caption 10 19 '*')" "error box destroyed: no run"
echo "error box destroyed: the window takes a run"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended with a box"
[ ! -s "$WORK/program.log" ] || fail "printed $(cat "$WORK/program.log")"
echo "lost: ok"
