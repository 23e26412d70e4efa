#!/usr/bin/env bash
# The program as a screen reader sees it: a private session bus and accessibility bus under the
# test's own display, the program with its accessibility bridge on, and a client that reads
# the tree, presses «О программе» and follows a run through the names it announces.
source "$(dirname "$0")/../gui/common.sh"
start_display

# Everything runtime-related stays in the test's own directory.
export XDG_RUNTIME_DIR="$WORK"
command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" 4>"$WORK/bus.pid" ||
    fail "the private session bus did not start"
PIDS+=("$(cat "$WORK/bus.pid")")
DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus.address")"
export DBUS_SESSION_BUS_ADDRESS
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "the private session bus gave no address"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "$launcher is missing (at-spi2-core)"
"$launcher" --launch-immediately >"$WORK/at-spi.log" 2>&1 &
PIDS+=($!)
a11y_address=""
for _ in $(seq 100); do
    a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ' || true)
    [ -n "$a11y_address" ] && break
    sleep 0.05
done
[ -n "$a11y_address" ] || fail "the accessibility bus did not start: $(cat "$WORK/at-spi.log")"
# The registry is started on demand by the accessibility bus; asking for it starts it now.
dbus-send --bus="$a11y_address" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>"$WORK/registry.log" ||
    fail "at-spi2-registryd did not answer: $(cat "$WORK/registry.log" "$WORK/at-spi.log")"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_program

# The system's interpreter: the AT-SPI bindings are Debian packages, not in a private Python.
[ -x /usr/bin/python3 ] || fail "/usr/bin/python3 is missing"
/usr/bin/python3 "$(dirname "$0")/tree.py" "$APP_PID" "$WID" || {
    echo "--- program output:" >&2
    cat "$WORK/program.log" >&2
    fail "the accessibility tree is not as it should be"
}
[ ! -s "$WORK/program.log" ] || fail "the program printed: $(cat "$WORK/program.log")"
echo "a11y: ok"
