# X displays for the tests: an Xvfb of the test's own, and display numbers no server uses.
# Sourced after work.sh.

# A display number from $1 to $2 that no X server of this machine has taken, for a display that
# must stay unanswered: above the numbers Xvfb takes for the tests (it takes the lowest free).
free_display_number() {
    local n
    for n in $(seq $(($1 + $$ % ($2 - $1))) "$2") $(seq "$1" "$2"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    echo "$n"
}

# Whether the Xvfb started last answers on the display it named; sets X_DISPLAY then.
xvfb_answers() {
    local n
    n=$(cat "$WORK/xvfb.display")
    [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && X_DISPLAY=":$n"
}

# Starts an Xvfb of SCREEN_SIZE (default 1280x1024) and sets X_DISPLAY. The server picks a free
# display itself and names it once it listens, so tests started side by side never race for one;
# DISPLAY_NUMBER sets it instead, for a test with a /tmp and a network of its own. -noreset: what
# a test sets up (keys, a window manager's properties) stays when the last client leaves.
start_xvfb() {
    local options=(-screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset)
    : >"$WORK/xvfb.display"
    if [ -n "${DISPLAY_NUMBER:-}" ]; then
        Xvfb ":$DISPLAY_NUMBER" "${options[@]}" >"$WORK/xvfb.log" 2>&1 &
        echo "$DISPLAY_NUMBER" >"$WORK/xvfb.display"
    else
        Xvfb -displayfd 3 "${options[@]}" 3>"$WORK/xvfb.display" >"$WORK/xvfb.log" 2>&1 &
    fi
    local xvfb=$!
    PIDS+=("$xvfb")
    wait_until 60 xvfb_answers || fail "Xvfb did not start: $(tail -n 5 "$WORK/xvfb.log")"
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended: $(tail -n 5 "$WORK/xvfb.log")"
}
