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

# Dark pixels inside the text box's frame, right of where the caret stands: the prompt's letters.
box_ink() {
    convert "$1" -crop "$((EDIT_WIDTH - 11))x$((EDIT_HEIGHT - 6))+$((EDIT_LEFT + 7))+$((EDIT_TOP + 3))" +repage \
        -depth 8 txt:- | awk -F'[ ,:()]+' 'NR > 1 && $3 + $4 + $5 < 300 { n++ } END { print n + 0 }'
}
prompt_shown() { [ "$(box_ink "$1")" -gt 30 ]; }
box_blank() { [ "$(box_ink "$1")" = 0 ]; }
screenshot_until 30 "$WORK/shown.png" prompt_shown ||
    fail "no prompt in the box ($(box_ink "$WORK/shown.png") dark pixels)"

# The area's outline is black and its inside white, at both ends.
r=$((IMAGE_WIDTH - 2))
b=$((IMAGE_HEIGHT - 2))
corners=$(area_pixels "$WORK/shown.png" 0 0 2 2 && area_pixels "$WORK/shown.png" "$r" "$b" 2 2)
expected="0 0 0 0 0
1 0 0 0 0
0 1 0 0 0
1 1 255 255 255
$r $b 255 255 255
$((r + 1)) $b 0 0 0
$r $((b + 1)) 0 0 0
$((r + 1)) $((b + 1)) 0 0 0"
[ "$corners" = "$expected" ] || fail "drawing area not prepared: $corners"

# A click empties the box (so the ink above was text); typed text then turns.
click_box
screenshot_until 30 "$WORK/emptied.png" box_blank || fail "the box kept its ink after the click"
type_into_box "abc"
log_captions
click_in_area 300 159
wait_for_logged_end 4
check_clockwise_captions 300 159
echo "bare: ok"
