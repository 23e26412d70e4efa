# Input into the program's window as a user gives it, with xdotool and the clipboard, each
# helper returning once the program has taken it. Sourced by common.sh; the coordinates are the
# client area's (geometry.sh).

# Clicks at client coordinates.
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2" click "${3:-1}"
}

# Clicks at point ($1, $2) of the drawing area.
click_in_area() {
    click_at "$1" $(($2 + AREA_TOP)) "${3:-1}"
}

# Client pixel $1 in device pixels: times SCALE, where a test scales the window (QT_SCALE_FACTOR).
scaled() {
    awk -v v="$1" -v f="${SCALE:-1}" 'BEGIN { printf "%d", v * f }'
}

# Clicks the middle of the text box, which empties it.
click_box() {
    click_at "$(scaled "$BOX_X")" "$(scaled "$BOX_Y")"
}

# Whether selection $1 (primary, clipboard) holds $2.
selection_is() {
    [ "$(timeout 10 xclip -o -selection "$1" -t UTF8_STRING 2>/dev/null)" = "$2" ]
}

# Reads selection $1 into SELECTION; fails while it holds $2, or nothing.
selection_changed_from() {
    SELECTION=$(timeout 10 xclip -o -selection "$1" -t UTF8_STRING 2>/dev/null) || return 1
    [ "$SELECTION" != "$2" ]
}

# Presses the keys after $1 and $2 and prints what the program then puts in selection $1 once it
# has handled all input sent before, waiting for that up to $2 seconds; End then leaves the caret
# at the end with nothing selected. A selection of the test's own stands first, so only the
# program's answer counts. Returns 2 if that selection could not be made, 1 if the program put
# nothing there.
selection_after_keys() {
    local selection="$1" seconds="$2" mark="text-rotation-test: no selection of the program's yet" owner
    shift 2
    printf '%s' "$mark" | xclip -quiet -selection "$selection" -i >/dev/null 2>&1 &
    owner=$!
    if ! wait_until 30 selection_is "$selection" "$mark"; then
        kill "$owner" 2>/dev/null || true
        return 2
    fi
    xdotool key --clearmodifiers "$@"
    local taken=0
    wait_until "$seconds" selection_changed_from "$selection" "$mark" && taken=1
    xdotool key --clearmodifiers End
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
    [ "$taken" = 1 ] || return 1
    printf '%s' "$SELECTION"
}

# Prints the text box's text as the program holds it once it has handled all input sent before:
# Ctrl+A selects it all, which puts it in the PRIMARY selection. Fails if the program takes no
# selection (an empty box). A long text takes the program a while to lay out on a busy machine.
box_text() {
    selection_after_keys primary 60 ctrl+a
}

# Types $1 into the text box as a user would, after a click that empties it, and returns once
# the box holds it. A letter that has no key even after add_russian_keys is typed by remapping a
# key, and the program can lose keys typed just after a remap: then it types the text again.
type_into_box() {
    local attempt held=""
    for attempt in 1 2 3; do
        click_box
        xdotool type --delay 20 "$1"
        held=$(box_text) || held=""
        [ "$held" = "$1" ] && return 0
        echo "typed '$1' (attempt $attempt); the box holds '$held'" >&2
    done
    fail "the box holds '$held' after typing '$1' three times"
}

clipboard_holds() {
    timeout 10 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | cmp -s - "$1"
}

# Owns the clipboard with the UTF-8 text of file $1 until killed, once it holds it; the pid in
# CLIPBOARD_PID.
offer_clipboard() {
    xclip -quiet -selection clipboard -t UTF8_STRING -i "$1" >"$WORK/xclip.log" 2>&1 &
    CLIPBOARD_PID=$!
    PIDS+=("$CLIPBOARD_PID")
    wait_until 30 clipboard_holds "$1" || fail "xclip did not take the clipboard: $(cat "$WORK/xclip.log")"
}

# Sends a paste of the UTF-8 text in file $1 into the text box (emptied by the click first), as
# a user would from the clipboard, without waiting for the program to take it.
send_paste() {
    offer_clipboard "$1"
    click_box
    xdotool key --clearmodifiers ctrl+v
}

# The same, returning once the program has taken the paste.
paste_into_box() {
    send_paste "$1"
    box_text >"$WORK/pasted" || fail "the box holds nothing after the paste"
}

# A visible window of the program other than the main window (a message box, a menu, a
# tooltip); empty if none.
other_window() {
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WID" | head -n 1 || true
}

# Whether the program shows a window besides the main one; sets BOX to it.
box_shown() {
    BOX=$(other_window)
    [ -n "$BOX" ]
}

# Waits up to 30 s for a second window of the program (a message box) and prints its id.
wait_for_box() {
    wait_until 30 box_shown || fail "no message box"
    echo "$BOX"
}

window_gone() {
    ! xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$1"
}

# Waits up to 30 s for window $1 to go; fails the test otherwise, saying $2.
wait_until_gone() {
    wait_until 30 window_gone "$1" || fail "$2"
}

# Closes message box $1 with Return once it has the focus, and waits for the main window to
# take it back; fails the test if the box stays open.
close_box_with_return() {
    wait_until 30 window_active "$1" || true
    xdotool key Return
    wait_until_gone "$1" "Return did not close the box"
    [ -n "${NO_WINDOW_MANAGER:-}" ] || wait_for_active "$WID" "the main window after the box"
}

# The bottom strip's picture, as a checksum.
strip_picture() {
    import -window "$WID" -crop "${PANEL1_WIDTH}x${PANEL1_HEIGHT}+${PANEL1_LEFT}+${PANEL1_TOP}" +repage rgb:- |
        md5sum | cut -c1-32
}

strip_changed_from() {
    [ "$(strip_picture)" != "$1" ]
}

# Moves the pointer to the other of two points of the drawing area, and tells whether the bottom
# strip, which reads the pointer's place there, shows a change from picture $1 within 2 s.
SYNC_POINT=0
strip_follows_a_move() {
    SYNC_POINT=$((1 - SYNC_POINT))
    xdotool mousemove --window "$WID" $((123 + 111 * SYNC_POINT)) $((AREA_TOP + 234 - 111 * SYNC_POINT))
    wait_until 2 strip_changed_from "$1"
}

# Returns once the program has handled all input sent before: the pointer moves about the
# drawing area until the strip shows a change (under Wine the first move after a message box
# can go unseen). Moves the pointer.
sync_with_program() {
    local before
    before=$(strip_picture)
    wait_until 30 strip_follows_a_move "$before" || fail "the bottom strip does not follow the pointer"
}
