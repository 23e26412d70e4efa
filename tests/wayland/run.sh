#!/usr/bin/env bash
# On Wayland a press on the drawing area turns the text through all 37 frames, each titled
# with its caption; the About box opens and closes; nothing is printed on the console. The
# compositor runs nested in the test's own Xvfb, so that xdotool can press and type on its
# output window.
source "$(dirname "$0")/common.sh"
start_xvfb
start_weston x11
export DISPLAY="$X_DISPLAY" # for xdotool and import only: the program gets no DISPLAY
start_program -u DISPLAY WAYLAND_DISPLAY="$SOCKET"
wait_for_request 'wl_surface@[0-9]+\.attach\('

# The compositor places the window where it likes: find the drawing area, whose white inside
# (within a one-pixel outline) is the one white region of that size. Sets AREA_X and AREA_Y,
# its origin on the compositor's output, or fails.
INSIDE="$((IMAGE_WIDTH - 2))x$((IMAGE_HEIGHT - 2))"
find_area() {
    import -window "$OUTPUT" "$WORK/shot.png"
    local inside x y
    inside=$(convert "$WORK/shot.png" -fill black +opaque white -define connected-components:verbose=true \
        -connected-components 4 null: | grep -oE -m 1 " $INSIDE\+[0-9]+\+[0-9]+ .*srgb\(255,255,255\)" || true)
    [ -n "$inside" ] || return 1
    read -r x y <<<"$(sed -E "s/^ $INSIDE\+([0-9]+)\+([0-9]+) .*/\1 \2/" <<<"$inside")"
    AREA_X=$((x - 1))
    AREA_Y=$((y - 1))
}
# Whether two looks in a row find the area at the same place: a loaded compositor may still be
# placing the window, or still drawing it.
area_settled() {
    find_area || return 1
    local first="$AREA_X $AREA_Y"
    find_area && [ "$first" = "$AREA_X $AREA_Y" ]
}
find_settled_area() {
    xdotool mousemove --window "$OUTPUT" 1 1 # the pointer off the window
    wait_until 60 area_settled || fail "no blank drawing area settled on the compositor's output"
}
find_settled_area
at() { xdotool mousemove --window "$OUTPUT" $((AREA_X + $1)) $((AREA_Y + $2)) "${@:3}"; }

# Qt's title bar offers to maximise: the window stays as it is, fixed, and goes on.
last_geometry() { grep -oE 'set_window_geometry\([^)]*\)' "$WORK/program.err" | tail -n 1; }
last_max_size() { toplevel_requests | grep -oE 'set_max_size\([^)]*\)' | tail -n 1; }
fixed_again() {
    [ "$(last_geometry)" = "$1" ] && [ "$(last_max_size)" = "set_max_size($CLIENT_WIDTH, $CLIENT_HEIGHT)" ]
}
geometry_before=$(last_geometry)
at 651 -56 click 1
wait_for_request 'unset_maximized\(\)'
grep -q ' -> xdg_toplevel@[0-9]*\.set_maximized()' "$WORK/program.err" || fail "the maximise button was not pressed"
wait_until 30 fixed_again "$geometry_before" ||
    fail "not back to $geometry_before and fixed: $(last_geometry), $(toplevel_requests | grep _size | tail -n 2)"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after maximise: $(console_output | head -n 3)"

# Click the text box (it empties), type, press the area at (100, 50).
at "$BOX_X" $((BOX_Y - AREA_TOP)) click 1
xdotool type --delay 30 "abc"
find_settled_area # after the maximise the compositor may put the window back a pixel off
at 100 50 click 1
press_time=$(date +%s.%N)
run_captioned() { [ "$(grep -c 'set_title("X: ' "$WORK/program.err")" -ge 37 ]; }
wait_until 30 run_captioned || true
end_time=$(date +%s.%N)

# The pivot is where the compositor told the program the pointer was at the press, in its
# surface less Qt's own frame (as wide at the bottom as at the sides): weston may draw the window
# a pixel from where it takes its input, so where xdotool aimed can be one off.
read -r px py < <(awk '/wl_pointer@[0-9]+\.(motion|enter)\(/ { last = $0 }
    /wl_pointer@[0-9]+\.button\(.*, 272, 1\)/ { press = last } END { print press }' "$WORK/program.err" |
    grep -oE '[0-9.]+, [0-9.]+\)$' | tr -d ',)')
read -r gw gh < <(grep -oE 'set_window_geometry\(0, 0, [0-9]+, [0-9]+\)' "$WORK/program.err" | tail -n 1 |
    grep -oE '[0-9]+, [0-9]+\)$' | tr -d ',)')
[ -n "${px:-}" ] && [ -n "${gw:-}" ] || fail "no pointer press or window geometry in the protocol"
frame=$(((gw - CLIENT_WIDTH) / 2))
pivot_x=$((${px%.*} - frame))
pivot_y=$((${py%.*} - (gh - CLIENT_HEIGHT - frame) - AREA_TOP))
[ $((pivot_x - 100)) -ge -1 ] && [ $((pivot_x - 100)) -le 1 ] && [ $((pivot_y - 50)) -ge -1 ] &&
    [ $((pivot_y - 50)) -le 1 ] || fail "the press reached the program at ($pivot_x, $pivot_y), not near (100, 50)"
titles=$(toplevel_requests | sed -n 's/^xdg_toplevel@[0-9]*\.set_title("\(X: .*\)")$/\1/p')
expected=$(for ((angle = 360; angle >= 0; angle -= 10)); do echo "X: $pivot_x; Y: $pivot_y | $angle градусов"; done)
[ "$titles" = "$expected" ] || fail "captions of the run: $(head -n 3 <<<"$titles") ... ($(wc -l <<<"$titles") of them)"
awk -v a="$press_time" -v b="$end_time" 'BEGIN { exit !(b - a < 6) }' || fail "the run took too long"
echo "37 captions, from '$(head -n 1 <<<"$titles")' to '$(tail -n 1 <<<"$titles")'"

# The About box: a second toplevel, titled from the start; Enter closes it.
before_about=$(wc -l <"$WORK/program.err")
at "$LINK_X" $((LINK_Y - AREA_TOP + 1)) click 1 # the middle of «О программе», a pixel off or not
wait_for_request 'get_toplevel\(' "$before_about"
titled_twice() {
    [ "$(grep -c 'xdg_toplevel@[0-9]*\.set_title("Вращение текста относительно точки")' "$WORK/program.err")" = 2 ]
}
wait_until 30 titled_twice || fail "the About box is not titled with the program's title"
xdotool key Return
wait_for_request 'xdg_toplevel@[0-9]+\.destroy\(\)'
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"

# The close button of Qt's title bar ends the program with status 0.
at 673 -56 click 1
wait_until 30 program_ended || fail "the program did not end on close"
status=0
wait "$APP_PID" || status=$?
[ "$status" = 0 ] || fail "exit status $status after close"

console=$(console_output)
[ -z "$console" ] || fail "printed on the console: $console"
echo "run: ok"
