#!/usr/bin/env bash
# Through a whole run and a close, the program talks to nothing but the display and writes
# no file of its own.
source "$(dirname "$0")/common.sh"
start_display
# Qt's accessibility bridge looks for a session bus: point it at one that is not there, so that
# only the program's own traffic is traced.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-session-bus"
# One trace file a thread: in a shared one, a call that another thread's interrupts is split in
# two lines, its result apart from its arguments.
LAUNCHER="strace -ff -qq -o $WORK/trace -e trace=%network,%file" start_program

type_into_box "abc"
click_in_area 300 159
wait_for_title "$(caption 300 159 0)"
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 10
cat "$WORK"/trace.* >"$WORK/trace"

display="/tmp/.X11-unix/X${DISPLAY#:}"
sockets=$(grep -E '\bconnect\(' "$WORK/trace" | grep -v ' = -1 ' || true)
others=$(grep -vF "sun_path=@\"$display\"" <<<"$sockets" | grep -vF "sun_path=\"$display\"" || true)
[ -z "$others" ] || fail "connections besides the display: $others"
[ -n "$sockets" ] || fail "no display connection traced"
grep -qE 'socket\(AF_INET6?,' "$WORK/trace" && fail "an internet socket was made"

# Files opened for writing, created, renamed or removed, leaving out devices and the runtime
# directory Qt is given.
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|\b(creat|rename|renameat2?|unlink|unlinkat|mkdir|mkdirat)\(' "$WORK/trace" |
    grep -v ' = -1 ' | grep -vE '"/dev/|"/proc/self/|"/proc/[0-9]+/' | grep -vF "\"$WORK" || true)
[ -z "$writes" ] || fail "files written: $writes"
echo "confined: ok"
