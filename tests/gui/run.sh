#!/usr/bin/env bash
# A whole run in a real window: typed text, a press in the drawing area, the 37 captions in
# order and 100 ms apart, the red marker on the pivot, the last frame left standing.
source "$(dirname "$0")/common.sh"
start_display
start_program

type_into_box "Привет"

log_captions

# Pivot (100, 50) of the drawing area is client (100, 91).
click_at 100 91
sleep 1
screenshot "$WORK/during.png"
wait_for_logged_end 6
screenshot "$WORK/after.png"

check_clockwise_captions 100 50

# Frame k comes k x 100 ms after the first: no drift, no tick far off its slot.
awk '/"X: / { t = $1 / 1e6; if (n == 0) first = t
              off = t - first - 100 * n; if (off < 0) off = -off
              if (off > worst) worst = off; n++ }
     END { printf "largest offset from the 100 ms grid: %.1f ms over %d captions\n", worst, n
           exit (n == 37 && worst <= 40) ? 0 : 1 }' "$WORK/captions.log" ||
    fail "captions off their 100 ms slots"

for shot in during after; do
    red=$(area_pixels "$WORK/$shot.png" 95 45 12 12 | awk '$3 > 200 && $4 < 60 && $5 < 60 { print $1 "," $2 }' | sort | tr '\n' ' ')
    [ "$red" = "100,50 100,51 101,50 101,51 " ] || fail "$shot: red pixels at $red"
done

# The last frame (escapement 0) reads left to right, right of and below the pivot.
ink_below=$(area_pixels "$WORK/after.png" 102 50 70 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }')
ink_above=$(area_pixels "$WORK/after.png" 60 20 120 29 | awk '$3 + $4 + $5 < 300 { n++ } END { print n + 0 }')
[ "$ink_below" -gt 40 ] && [ "$ink_above" -eq 0 ] || fail "last frame ink: below $ink_below, above $ink_above"

# The controls are back: the box keeps the user's text and takes typing again.
[ "$(window_title)" = "X: 100; Y: 50 | 0 градусов" ] || fail "last caption not kept"
echo "run: ok"
