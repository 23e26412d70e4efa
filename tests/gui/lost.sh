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
    wait_for_exit 2
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit code $EXIT_STATUS"
    [ ! -s "$WORK/program.log" ] || fail "$what: printed $(cat "$WORK/program.log")"
    echo "$what: ended with 0"
}

start_program
type_into_box "abc"
click_at 300 200
wait_for_title "X: 300; Y: 159 | 350 градусов"
destroy_and_expect_exit "during a run"

start_program
click_at 650 30 # «О программе»
box=$(wait_for_box) || exit 1
destroy_and_expect_exit "About box open"

start_program
click_at 300 200 # the box still holds the prompt: refused
box=$(wait_for_box) || exit 1
[ -z "$(window_title)" ] || [ "$(window_title)" = "Вращение текста относительно точки" ] ||
    fail "a run started: $(window_title)"
destroy_and_expect_exit "error box open"

start_program
click_at 650 30
box=$(wait_for_box) || exit 1
xdotool windowclose "$box"
type_into_box "abc"
click_at 300 200
wait_for_title "X: 300; Y: 159 | 350 градусов"
echo "About box destroyed: the window takes a run"
wait_for_title "X: 300; Y: 159 | 0 градусов"
click_at 80 18 # empties the box: refused
click_at 300 200
box=$(wait_for_box) || exit 1
xdotool windowclose "$box"
type_into_box "xyz"
click_at 10 60
wait_for_title "X: 10; Y: 19 | 350 градусов"
echo "error box destroyed: the window takes a run"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended with a box"
[ ! -s "$WORK/program.log" ] || fail "printed $(cat "$WORK/program.log")"
echo "lost: ok"
