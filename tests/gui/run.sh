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

marker_on "$WORK/during.png" 100 50 || fail "during the run: red pixels at $(marker_pixels "$WORK/during.png" 100 50)"
# The last frame (escapement 0) reads left to right, right of and below the pivot.
wait_for_last_frame "$WORK/after.png" 100 50

# The controls are back: the box keeps the user's text and takes typing again.
[ "$(window_title)" = "$(caption 100 50 0)" ] || fail "last caption not kept"
echo "run: ok"
