#!/usr/bin/env bash
# The text box's tooltip: with the pointer resting on the box, a tooltip window appears just
# below the pointer, over the box, stays, and reads the prompt, «Введите текст», as a screen
# reader gets it; it still does once the box holds a text of the user's, and it goes when the
# pointer leaves the box.
source "$(dirname "$0")/common.sh"
start_display
start_accessibility_bus
start_program

PROMPT="Введите текст"
read -r win_x win_y _ < <(window_geometry "$WID")

no_other_window() { [ -z "$(other_window)" ]; }

# Moves the pointer into the box, to client (x, y), and tells whether a tooltip is shown; sets
# TIP. The move comes in two steps, the pointer entering first, as a hand moves it.
tip_after_moving_to() {
    TIP=$(other_window)
    [ -n "$TIP" ] && return 0
    xdotool mousemove --window "$WID" $(($1 - 3)) "$2" mousemove --window "$WID" "$1" "$2"
    # Qt shows it once the pointer has rested a while; a move meanwhile starts that again.
    wait_until 3 box_shown && TIP=$BOX
}

# Rests the pointer on client (x, y) of the box and waits up to 30 s for the tooltip; sets TIP.
hover_box() {
    wait_until 30 tip_after_moving_to "$1" "$2" || fail "no tooltip with the pointer on the box at ($1, $2)"
}

tip_gone() { [ "$(other_window)" != "$TIP" ]; }

# Checks the tooltip TIP for the pointer at client (x, y): below it, over the box, painted,
# reading the prompt, and still there a second later.
check_tooltip() {
    local x="$1" y="$2" what="$3" tx ty tw th
    read -r tx ty tw th < <(window_geometry "$TIP")
    local px=$((win_x + x)) py=$((win_y + y))
    echo "$what: tooltip ${tw}x$th at ($tx, $ty), pointer at ($px, $py)"
    local right=$((EDIT_LEFT + EDIT_WIDTH - 1)) bottom=$((EDIT_TOP + EDIT_HEIGHT - 1))
    [ "$tx" -ge $((win_x + EDIT_LEFT)) ] && [ "$tx" -le $((win_x + right)) ] && [ "$tx" -ge "$px" ] &&
        [ "$ty" -gt "$py" ] && [ "$ty" -le $((py + 24)) ] && [ "$ty" -le $((win_y + bottom + 16)) ] ||
        fail "$what: the tooltip at ($tx, $ty) is not just below the pointer over the box"
    [ "$tw" -gt 20 ] && [ "$th" -gt 8 ] || fail "$what: the tooltip is ${tw}x$th"
    import -window "$TIP" "$WORK/tip.png"
    local colours
    colours=$(convert "$WORK/tip.png" -format '%k' info:)
    [ "$colours" -ge 3 ] || fail "$what: the tooltip shows $colours colours: nothing written on it"
    local text
    text=$(accessible_text "tool tip") ||
        fail "$what: no tooltip on the accessibility bus"
    [ "$text" = "$PROMPT" ] || fail "$what: the tooltip reads '$text', not '$PROMPT'"
    ! wait_until 1 tip_gone || fail "$what: the tooltip went within a second"
    echo "$what: tooltip reads '$text' and stays"
}

[ -z "$(other_window)" ] || fail "a window besides the main one before any hover"
hover_box 60 18
check_tooltip 60 18 "prompt in the box"

# The pointer on the drawing area: the tooltip goes.
xdotool mousemove --window "$WID" 300 200
wait_until 30 no_other_window || fail "the tooltip stayed with the pointer on the drawing area"
echo "pointer off the box: tooltip gone"

type_into_box "abc"
xdotool mousemove --window "$WID" 300 200
wait_until 30 no_other_window || fail "a tooltip stayed with the pointer on the drawing area"
hover_box 120 14
check_tooltip 120 14 "a text of the user's in the box"
[ ! -s "$WORK/program.log" ] || fail "the program printed: $(cat "$WORK/program.log")"
echo "tooltip: ok"
