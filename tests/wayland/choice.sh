#!/usr/bin/env bash
# Which window system the program asks for, seen from outside: a window mapped on the X
# display, or Wayland protocol traffic.
#   only DISPLAY -> X11; only WAYLAND_DISPLAY -> Wayland; both -> X11 (XWayland on a Wayland
#   desktop); both with QT_QPA_PLATFORM=wayland -> Wayland.
source "$(dirname "$0")/common.sh"
start_xvfb
start_weston headless

# Whether the program shows itself on either; sets X_WINDOW and WAYLAND_SHOWN.
shown_on_either() {
    X_WINDOW=$(DISPLAY="$X_DISPLAY" xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1 || true)
    WAYLAND_SHOWN=""
    grep -qE 'xdg_toplevel@[0-9]+\.set_app_id\(' "$WORK/program.err" && WAYLAND_SHOWN=yes
    [ -n "$X_WINDOW$WAYLAND_SHOWN" ] || ! kill -0 "$APP_PID" 2>/dev/null
}

# Starts the program with the environment $@, waits until it shows itself on one of the two,
# and prints "x11" or "wayland". Qt brings up one window system only: once the program shows
# itself on one, the other has had its chance (a probe of it comes before).
chosen() {
    start_program "$@"
    wait_until 30 shown_on_either || true
    local x_window="$X_WINDOW" wayland="$WAYLAND_SHOWN"
    local console
    console=$(console_output)
    [ -z "$console" ] || fail "printed on the console with $*: $console"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    if [ -n "$x_window" ] && [ -z "$wayland" ]; then
        # On X11 no Wayland connection is made at all.
        grep -q 'wl_display' "$WORK/program.err" && fail "X11 chosen, yet Wayland traffic with $*"
        echo x11
    elif [ -n "$wayland" ] && [ -z "$x_window" ]; then
        echo wayland
    else
        fail "with $*: X window '${x_window}', Wayland '${wayland}'"
    fi
}

check() {
    local want="$1" name="$2"
    shift 2
    local got
    got=$(chosen "$@")
    echo "$name: $got"
    [ "$got" = "$want" ] || fail "$name: $got, not $want"
}

check x11 "only DISPLAY" DISPLAY="$X_DISPLAY"
check wayland "only WAYLAND_DISPLAY" WAYLAND_DISPLAY="$SOCKET"
check x11 "both" DISPLAY="$X_DISPLAY" WAYLAND_DISPLAY="$SOCKET"
check wayland "both with QT_QPA_PLATFORM=wayland" DISPLAY="$X_DISPLAY" WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland
check wayland "both, the X display unreachable" DISPLAY="$(unreachable_display)" WAYLAND_DISPLAY="$SOCKET"
echo "choice: ok"
