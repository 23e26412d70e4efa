#!/usr/bin/env bash
# The longest text the box holds, at its costliest to draw (one letter under 32,766 combining
# marks), pasted in a real window: the run still ends on time, 37 captions in order.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display
start_program

awk 'BEGIN { printf "a"; for (i = 0; i < 32766; i++) printf "\314\201" }' >"$WORK/text"
[ "$(wc -c <"$WORK/text")" -eq $((1 + 2 * 32766)) ] || fail "could not make the text"
paste_into_box "$WORK/text"
log_captions

pressed=$(date +%s%N)
click_in_area 300 200
wait_for_logged_end 8
check_clockwise_captions 300 200
last=$(awk '/"X: / { t = $1 } END { print t }' "$WORK/captions.log")
awk -v p="$pressed" -v l="$last" 'BEGIN {
        printf "last caption %.2f s after the press\n", (l - p) / 1e9
        exit (l - p <= 3.8e9) ? 0 : 1 }' || fail "the run ended late"

# The pasted text was drawn: the letter's ink right of and below the pivot.
screenshot "$WORK/after.png"
ink=$(area_pixels "$WORK/after.png" 302 200 12 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }')
[ "$ink" -gt 5 ] || fail "no ink of the pasted text at the pivot ($ink)"
echo "hostile text: ok"
