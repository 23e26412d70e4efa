#!/usr/bin/env bash
# The program maps a window of the form's fixed client size with its icon and a blank drawing area,
# whatever its command line says, centred on the screen with openbox's frame.
source "$(dirname "$0")/common.sh"
start_display
ln -s "$PROGRAM" "$WORK/another-name"
PROGRAM="$WORK/another-name" RESOURCE_NAME=other start_program -reverse -stylesheet "$WORK/absent.qss" \
    -platform offscreen -name other

geometry=$(xwininfo -id "$WID")
width=$(awk '/^  Width:/ { print $2 }' <<<"$geometry")
height=$(awk '/^  Height:/ { print $2 }' <<<"$geometry")
[ "$width" = "$CLIENT_WIDTH" ] && [ "$height" = "$CLIENT_HEIGHT" ] || fail "client area ${width}x${height}"
[ -n "$(window_property _NET_FRAME_EXTENTS | grep -E '= [1-9]|, [1-9]')" ] ||
    fail "openbox put no frame round the window: $(window_property _NET_FRAME_EXTENTS)"
check_frame_centred

hints=$(window_property WM_NORMAL_HINTS)
grep -q "minimum size: $CLIENT_WIDTH by $CLIENT_HEIGHT" <<<"$hints" || fail "no minimum size: $hints"
grep -q "maximum size: $CLIENT_WIDTH by $CLIENT_HEIGHT" <<<"$hints" || fail "no maximum size: $hints"

icon=$(xprop -id "$WID" -notype 32c _NET_WM_ICON)
grep -qE '^_NET_WM_ICON = 32, 32,' <<<"$icon" || fail "no 32 x 32 icon: ${icon:0:80}"

# Untitled, the window is named after the program.
title=$(window_title)
[ "$title" = "Вращение текста относительно точки" ] || fail "title '$title'"

# One plain name for the window system: both halves of the class, whatever argv[0] and
# RESOURCE_NAME said.
class=$(window_property WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "text-rotation", "text-rotation"' ] || fail "class: $class"
xdotool search --class '^text-rotation$' | grep -qx "$WID" || fail "xdotool search --class finds no window"

# openbox offers no maximise for it: the frame's allowed actions leave it out.
actions=$(window_property _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$actions" && fail "maximise allowed: $actions"
grep -q '_NET_WM_ACTION_RESIZE' <<<"$actions" && fail "resize allowed: $actions"

# Trying to resize changes nothing. The window manager takes the move asked after it once it
# has dealt with the resize.
position() { xwininfo -id "$WID" | awk '/Absolute upper-left/ { printf "%s ", $NF }'; }
moved_from() { [ "$(position)" != "$1" ]; }
before=$(position)
xdotool windowsize "$WID" 900 700
xdotool windowmove "$WID" 20 30
wait_until 30 moved_from "$before" || fail "the window manager did not move the window"
width=$(xwininfo -id "$WID" | awk '/^  Width:/ { print $2 }')
[ "$width" = "$CLIENT_WIDTH" ] || fail "resized to width $width"

screenshot "$WORK/shot.png"
bad=$(area_pixels "$WORK/shot.png" 0 0 "$IMAGE_WIDTH" "$IMAGE_HEIGHT" | awk -v r=$((IMAGE_WIDTH - 1)) -v b=$((IMAGE_HEIGHT - 1)) '
    { edge = ($1 == 0 || $2 == 0 || $1 == r || $2 == b)
      want = edge ? "0 0 0" : "255 255 255"
      if ($3 " " $4 " " $5 != want) n++ }
    END { print n + 0 }')
[ "$bad" = 0 ] || fail "$bad drawing-area pixels are neither white inside nor black on the edge"

# Left to right despite -reverse: the text box is at the left of the top strip.
edit=$(convert "$WORK/shot.png" -crop "1x1+$((EDIT_LEFT + 12))+$BOX_Y" -depth 8 txt:- | tail -n 1)
grep -q '(255,255,255)' <<<"$edit" || fail "no text box at the left: $edit"
[ ! -e "$WORK/absent.qss.read" ]
echo "window: ok"
