#!/usr/bin/env bash
# On an X server with no window manager the window is never activated; it is prepared when it
# is first shown all the same: centred on the screen, the prompt in the box, the drawing area
# white in its outline, and a run works.
source "$(dirname "$0")/common.sh"
start_display --no-window-manager
start_program
[ -z "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o 'window id')" ] ||
    fail "something activates windows here"
check_frame_centred
sleep 0.3
screenshot "$WORK/shown.png"

# Dark pixels inside the text box's frame, right of where the caret stands (client
# 15..157 x 11..26): the prompt's letters.
box_ink() {
    convert "$1" -crop 142x15+15+11 +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 && $3 + $4 + $5 < 300 { n++ } END { print n + 0 }'
}
ink=$(box_ink "$WORK/shown.png")
[ "$ink" -gt 30 ] || fail "no prompt in the box ($ink dark pixels)"

corners=$(area_pixels "$WORK/shown.png" 0 0 2 2 && area_pixels "$WORK/shown.png" 686 405 2 2)
expected="0 0 0 0 0
1 0 0 0 0
0 1 0 0 0
1 1 255 255 255
686 405 255 255 255
687 405 0 0 0
686 406 0 0 0
687 406 0 0 0"
[ "$corners" = "$expected" ] || fail "drawing area not prepared: $corners"

# A click empties the box (so the ink above was text); typed text then turns.
click_at 80 18
sleep 0.3
screenshot "$WORK/emptied.png"
[ "$(box_ink "$WORK/emptied.png")" = 0 ] || fail "the box kept its ink after the click"
xdotool type --delay 20 "abc"
sleep 0.3
click_at 300 200
wait_for_title "X: 300; Y: 159 | 360 градусов"
wait_for_title "X: 300; Y: 159 | 0 градусов" "run did not end"
echo "bare: ok"
