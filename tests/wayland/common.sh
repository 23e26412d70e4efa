# Helpers for the Wayland tests: a weston compositor of the test's own (headless, or nested in a
# private Xvfb where input is needed), the program on it with its protocol traffic logged, and
# reads of that log. Sourced by each test; $1 of the test is the program.
# The work directory, the cleanup of what a test starts, and fail(), as for the window tests;
# the work directory (0700) is also the private runtime directory weston wants.
source "$(dirname "${BASH_SOURCE[0]}")/../gui/common.sh" "$1"
export XDG_RUNTIME_DIR="$WORK"
unset WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM DISPLAY

# A display number no X server of this machine uses, from $1 to $2.
free_display_number() {
    local n
    for n in $(seq $(($1 + $$ % ($2 - $1))) "$2"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    echo "$n"
}

# A display that no server answers: numbered above those the tests running beside this one
# start their servers on, so that none can appear there meanwhile.
unreachable_display() {
    echo ":$(free_display_number 600 999)"
}

# Starts Xvfb on a free display and sets X_DISPLAY (DISPLAY stays unset for the program).
start_xvfb() {
    local n
    n=$(free_display_number 100 499)
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    X_DISPLAY=":$n"
    for _ in $(seq 100); do
        DISPLAY="$X_DISPLAY" xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb did not start"
}

# Starts weston with the backend $1 (headless or x11; the x11 one opens its output on
# X_DISPLAY) and sets SOCKET to its Wayland display name.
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
    PIDS+=($!)
    for _ in $(seq 200); do
        [ -S "$WORK/$SOCKET" ] && grep -q 'launching.*weston-desktop-shell' "$WORK/weston.log" && break
        kill -0 "${PIDS[-1]}" 2>/dev/null || break
        sleep 0.05
    done
    [ -S "$WORK/$SOCKET" ] || fail "weston ($backend) did not start: $(tail -n 5 "$WORK/weston.log")"
    sleep 0.5 # the shell client binds its interfaces
}

# Starts the program with the environment given as arguments (NAME=value ...), the protocol
# logged to $WORK/program.err; sets APP_PID.
start_program() {
    env "$@" WAYLAND_DEBUG=1 "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.err" &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

# Waits up to 10 s for a line of the protocol log to match the extended regex $1.
wait_for_request() {
    for _ in $(seq 200); do
        grep -qE "$1" "$WORK/program.err" && return 0
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.05
    done
    fail "no '$1' in the protocol: $(grep -vE '^\[' "$WORK/program.err" | head -n 5)"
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
