#!/usr/bin/env bash
# The longest text the box holds, at its costliest to draw (one letter under 32,766 combining
# marks), pasted in a real window: the run plays out whole, 37 captions in order, and the text is
# drawn. What a frame of it costs is the frame bench's ("a + 32766 marks"): the run's length in
# real time would measure the machine's load as much as the program.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display
start_program

awk 'BEGIN { printf "a"; for (i = 0; i < 32766; i++) printf "\314\201" }' >"$WORK/text"
[ "$(wc -c <"$WORK/text")" -eq $((1 + 2 * 32766)) ] || fail "could not make the text"
paste_into_box "$WORK/text"
log_captions

click_in_area 300 200
wait_for_logged_end 8
check_clockwise_captions 300 200

# The pasted text was drawn: the letter's ink right of and below the pivot.
screenshot "$WORK/after.png"
ink=$(area_pixels "$WORK/after.png" 302 200 12 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }')
[ "$ink" -gt 5 ] || fail "no ink of the pasted text at the pivot ($ink)"
echo "hostile text: ok"
