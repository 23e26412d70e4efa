#!/usr/bin/env bash
# An empty box refuses the run with an error box that Return closes; the focus is then in
# the box, so what the user types next is what the next press turns.
source "$(dirname "$0")/common.sh"
start_display
start_program

click_box # empties the box
click_in_area 300 159
box=$(wait_for_box) || exit 1
[ "$(xprop -id "$box" -notype _NET_WM_WINDOW_TYPE | grep -o '_NET_WM_WINDOW_TYPE_DIALOG')" ] ||
    fail "the box is no dialog"
[ -z "$(window_title)" ] || [ "$(window_title)" = "Вращение текста относительно точки" ] ||
    fail "a run started: $(window_title)"

close_box_with_return "$box"

# Typing goes into the box (which shows the prompt, selected or not): select all first.
xdotool key ctrl+a
xdotool type --delay 20 "abc"
held=$(box_text) || held=""
[ "$held" = abc ] || fail "typing after the box left '$held' in the box"
click_in_area 10 19
# Only a run started from the typed text shows this caption.
wait_for_title "$(caption 10 19 0)"
echo "refusal: ok"
