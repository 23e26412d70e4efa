#!/usr/bin/env bash
# The program as a screen reader sees it: a private session bus and accessibility bus under the
# test's own display, the program with its accessibility bridge on, and a client that reads
# the tree, presses «О программе» and follows a run through the names it announces.
source "$(dirname "$0")/../gui/common.sh"
start_display

start_accessibility_bus
start_program

# The system's interpreter: the AT-SPI bindings are Debian packages, not in a private Python.
[ -x /usr/bin/python3 ] || fail "/usr/bin/python3 is missing"
/usr/bin/python3 "$(dirname "$0")/tree.py" "$APP_PID" "$WID" "$AREA_TOP" || {
    echo "--- program output:" >&2
    cat "$WORK/program.log" >&2
    fail "the accessibility tree is not as it should be"
}
[ ! -s "$WORK/program.log" ] || fail "the program printed: $(cat "$WORK/program.log")"
echo "a11y: ok"
