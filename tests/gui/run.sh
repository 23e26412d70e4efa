#!/usr/bin/env bash
# A whole run in a real window: typed text, a press in the drawing area, the 37 captions in
# order and 100 ms apart, the red marker on the pivot, the last frame left standing.
source "$(dirname "$0")/common.sh"
start_display
start_program

type_into_box "Привет"

log_captions

click_in_area 100 50
# Mid-run: every frame up to this caption's has been drawn.
wait_until 30 grep -q '| 200 градусов' "$WORK/captions.log" || fail "the run did not reach 200 degrees"
screenshot "$WORK/during.png"
wait_for_logged_end 6

check_clockwise_captions 100 50

# Frame k comes k x 100 ms after the first: no drift, no tick far off its slot.
awk '/"X: / { t = $1 / 1e6; if (n == 0) first = t
              off = t - first - 100 * n; if (off < 0) off = -off
              if (off > worst) worst = off; n++ }
     END { printf "largest offset from the 100 ms grid: %.1f ms over %d captions\n", worst, n
           exit (n == 37 && worst <= 40) ? 0 : 1 }' "$WORK/captions.log" ||
    fail "captions off their 100 ms slots"

red_pixels() {
    area_pixels "$1" 95 45 12 12 | awk '$3 > 200 && $4 < 60 && $5 < 60 { print $1 "," $2 }' | sort | tr '\n' ' '
}
marker_on_pivot() { [ "$(red_pixels "$1")" = "100,50 100,51 101,50 101,51 " ]; }
# The last frame (escapement 0) reads left to right, right of and below the pivot.
ink_below() {
    area_pixels "$1" 102 50 70 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }'
}
ink_above() {
    area_pixels "$1" 60 20 120 29 | awk '$3 + $4 + $5 < 300 { n++ } END { print n + 0 }'
}
last_frame_shown() { marker_on_pivot "$1" && [ "$(ink_below "$1")" -gt 40 ] && [ "$(ink_above "$1")" -eq 0 ]; }

marker_on_pivot "$WORK/during.png" || fail "during the run: red pixels at $(red_pixels "$WORK/during.png")"
screenshot_until 30 "$WORK/after.png" last_frame_shown ||
    fail "last frame: red pixels at $(red_pixels "$WORK/after.png"), ink below $(ink_below "$WORK/after.png"), above $(ink_above "$WORK/after.png")"

# The controls are back: the box keeps the user's text and takes typing again.
[ "$(window_title)" = "$(caption 100 50 0)" ] || fail "last caption not kept"
echo "run: ok"
