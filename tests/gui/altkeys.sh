#!/usr/bin/env bash
# On a German keyboard the box types AltGr's characters (AltGr+q is "@") and nothing for a
# letter or digit with Alt held, as the system's own edit box does; plain keys and Ctrl's
# shortcuts (select all, copy, paste, undo) work as before. What the box holds is read back
# through the clipboard, copied with its own keys.
source "$(dirname "$0")/common.sh"
command -v setxkbmap >/dev/null || fail "setxkbmap is missing (x11-xkb-utils)"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display
setxkbmap de || fail "setxkbmap could not set the German layout"
start_program

# Fails the test unless the box holds $1, as its own Ctrl+A and Ctrl+C copy it to the clipboard;
# the caret goes back to the end.
check_box_text() {
    local text status=0
    text=$(selection_after_keys clipboard 30 ctrl+a ctrl+c) || status=$?
    [ "$status" != 2 ] || fail "xclip did not take the clipboard"
    [ "$status" = 0 ] || fail "${2:+$2: }the box copied nothing"
    [ "$text" = "$1" ] || fail "${2:+$2: }the box holds '$text', not '$1'"
    echo "${2:+$2: }'$text'"
}

click_box
xdotool key --delay 20 x ISO_Level3_Shift+q alt+j alt+g alt+1 alt+shift+p y
check_box_text "x@y" "x, AltGr+q, Alt+j, Alt+g, Alt+1, Alt+Shift+p, y"
xdotool key --delay 20 ISO_Level3_Shift+e ISO_Level3_Shift+less
check_box_text "x@y€|" "AltGr+e, AltGr+<"

# The copy above put the text on the clipboard; it is pasted, undone and made again.
xdotool key --clearmodifiers ctrl+v
check_box_text "x@y€|x@y€|" "pasted"
xdotool key --clearmodifiers ctrl+z
check_box_text "x@y€|" "undone"
xdotool key --clearmodifiers ctrl+z
check_box_text "x@y€|x@y€|" "made again by a second undo"
echo "alt keys: ok"
