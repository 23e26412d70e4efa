# Helpers for the Wayland tests: a weston compositor of the test's own (headless, or nested in a
# private Xvfb where input is needed), the program on it with its protocol traffic logged, and
# reads of that log. Sourced by each test; $1 of the test is the program.
# The work directory, the cleanup of what a test starts, and fail(), as for the window tests;
# the work directory (0700) is also the private runtime directory weston wants.
source "$(dirname "${BASH_SOURCE[0]}")/../gui/common.sh" "$1"
export XDG_RUNTIME_DIR="$WORK"
unset WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM DISPLAY

# A display that no server answers: numbered above those the tests running beside this one
# start their servers on, so that none can appear there meanwhile.
unreachable_display() {
    echo ":$(free_display_number 600 999)"
}

# (start_xvfb, from tests/harness/xvfb.sh, sets X_DISPLAY; DISPLAY stays unset for the program.)

weston_started() {
    [ -S "$WORK/$SOCKET" ] && grep -q 'launching.*weston-desktop-shell' "$WORK/weston.log" && return 0
    kill -0 "$WESTON" 2>/dev/null || fail "weston ended: $(tail -n 5 "$WORK/weston.log")"
    return 1
}

# Whether weston's output window on X_DISPLAY shows the shell's background; sets OUTPUT to it.
background_shown() {
    OUTPUT=$(DISPLAY="$X_DISPLAY" xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
    [ -n "$OUTPUT" ] && DISPLAY="$X_DISPLAY" import -window "$OUTPUT" -crop 1x1+500+400 +repage -depth 8 txt:- 2>/dev/null |
        grep -q '(32,48,64)'
}

# Starts weston with the backend $1 (headless or x11; the x11 one opens its output on
# X_DISPLAY, sets OUTPUT to that window and returns once the shell has drawn its background
# there) and sets SOCKET to its Wayland display name.
start_weston() {
    local backend="$1"
    SOCKET="wayland-test-$$"
    cat >"$WORK/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff203040
INI
    local options=(--config="$WORK/weston.ini" --socket="$SOCKET" --backend="$backend-backend.so")
    # The CPU renderer: no GL driver needed.
    [ "$backend" = x11 ] && options+=(--use-pixman --width=1024 --height=768 --output-count=1)
    DISPLAY="${X_DISPLAY:-}" weston "${options[@]}" >"$WORK/weston.log" 2>&1 &
    WESTON=$!
    PIDS+=("$WESTON")
    wait_until 30 weston_started || fail "weston ($backend) did not start: $(tail -n 5 "$WORK/weston.log")"
    if [ "$backend" = x11 ]; then
        wait_until 30 background_shown || fail "weston's output shows no background"
    fi
}

# Starts the program with the environment given as arguments (NAME=value ...), the protocol
# logged to $WORK/program.err; sets APP_PID.
start_program() {
    env "$@" WAYLAND_DEBUG=1 "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.err" &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

# Whether a line of the protocol log after line $2 (default 0) matches the extended regex $1;
# sets LOGGED_AT to its line number. Fails the test if the program has ended.
logged_after() {
    LOGGED_AT=$(tail -n +$((${2:-0} + 1)) "$WORK/program.err" | grep -nE -m 1 -- "$1" | cut -d: -f1 || true)
    if [ -n "$LOGGED_AT" ]; then
        LOGGED_AT=$((LOGGED_AT + ${2:-0}))
        return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended: $(grep -vE '^\[' "$WORK/program.err" | head -n 5)"
    return 1
}

# Waits up to 30 s for a line of the protocol log after line $2 (default 0) to match the
# extended regex $1; sets LOGGED_AT to its line number.
wait_for_request() {
    wait_until 30 logged_after "$@" || fail "no '$1' in the protocol: $(grep -vE '^\[' "$WORK/program.err" | head -n 5)"
}

# The requests the program sent to its main window's toplevel (the first one it made).
toplevel_requests() {
    local toplevel
    toplevel=$(grep -oE -m 1 'xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)' "$WORK/program.err" |
        grep -oE 'xdg_toplevel@[0-9]+\)$' | tr -d ')')
    [ -n "$toplevel" ] || fail "no toplevel made"
    grep -F " -> $toplevel." "$WORK/program.err" | sed 's/^\[[^]]*\]  -> //'
}

# Standard error with the protocol lines left out: what a user would see on the console.
console_output() {
    grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$WORK/program.err" || true
    cat "$WORK/program.out"
}
