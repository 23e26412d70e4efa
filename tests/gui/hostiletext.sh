#!/usr/bin/env bash
# The longest text the box holds, at its costliest to draw (one letter under 32,766 combining
# marks), pasted in a real window: the run still ends on time, 37 captions in order.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display
start_program

awk 'BEGIN { printf "a"; for (i = 0; i < 32766; i++) printf "\314\201" }' >"$WORK/text"
[ "$(wc -c <"$WORK/text")" -eq $((1 + 2 * 32766)) ] || fail "could not make the text"
xclip -quiet -selection clipboard -t UTF8_STRING -i "$WORK/text" >"$WORK/xclip.log" 2>&1 &
PIDS+=($!)
sleep 0.3

click_at 80 18
xdotool key --clearmodifiers ctrl+v
sleep 1

stdbuf -oL xprop -spy -id "$WID" -notype _NET_WM_NAME | while IFS= read -r line; do
    printf '%s %s\n' "$(date +%s%N)" "$line"
done >"$WORK/captions.log" &
PIDS+=($!)
sleep 0.3

pressed=$(date +%s%N)
click_at 300 241
for _ in $(seq 80); do
    grep -q '| 0 градусов' "$WORK/captions.log" && break
    sleep 0.1
done
sleep 0.2

grep -o '"X: .*"' "$WORK/captions.log" | tr -d '"' >"$WORK/titles"
expected=$(for d in $(seq 360 -10 0); do echo "X: 300; Y: 200 | $d градусов"; done)
diff <(echo "$expected") "$WORK/titles" >&2 || fail "captions differ from the clockwise sequence"
last=$(awk '/"X: / { t = $1 } END { print t }' "$WORK/captions.log")
awk -v p="$pressed" -v l="$last" 'BEGIN {
        printf "last caption %.2f s after the press\n", (l - p) / 1e9
        exit (l - p <= 3.8e9) ? 0 : 1 }' || fail "the run ended late"

# The pasted text was drawn: the letter's ink right of and below the pivot.
screenshot "$WORK/after.png"
ink=$(area_pixels "$WORK/after.png" 302 200 12 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }')
[ "$ink" -gt 5 ] || fail "no ink of the pasted text at the pivot ($ink)"
echo "hostile text: ok"
