#!/usr/bin/env bash
# Start-up in broken environments, each case timed from the start: displays and buses that take
# the connection and never answer, values that name nothing, window systems Qt cannot bring up,
# and a start directory holding a dbus-launch with "." in PATH. Each case ends in the window or
# in the one-line message and status 1, within its bound; none leaves a core file; nothing is
# executed but the program.
source "$(dirname "$0")/../wayland/common.sh"
HERE="$(cd "$(dirname "$0")" && pwd)"
PROGRAM=$(realpath "$PROGRAM")
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
cd "$WORK"
ulimit -c unlimited 2>/dev/null || true # a crash would leave its core here, where allowed

[ -x /usr/bin/python3 ] || fail "/usr/bin/python3 is missing"
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || fail "python3-dbus and python3-gi are needed"
command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
command -v strace >/dev/null || fail "strace is not installed"

start_xvfb
start_weston headless

# Starts a fixture (a command) whose first line of output says whether it is ready; sets SAID
# to that line.
start_fixture() {
    local out="$WORK/fixture.$RANDOM"
    "$@" >"$out" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 200); do
        [ -s "$out" ] && break
        sleep 0.05
    done
    SAID=$(head -n 1 "$out")
}

# A server at $1 that takes connections and never answers ($2: pass the first on to it).
start_silent() {
    start_fixture /usr/bin/python3 "$HERE/silent.py" "$@"
    [ "$SAID" = ready ] || [ "$SAID" = taken ] || fail "silent.py $1 did not start: $SAID"
    [ "$SAID" = ready ]
}

# A silent X display in the abstract namespace, where libxcb looks first, numbered where no test
# starts a server; sets SILENT_X.
start_silent_x() {
    local n
    for _ in $(seq 40); do
        n=$((600 + RANDOM % 400))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        if start_silent "@/tmp/.X11-unix/X$n" "$@"; then
            SILENT_X=":$n"
            return 0
        fi
    done
    fail "no free display number for a silent X display"
}

# A session bus of the test's own; sets its address in $1.
start_bus() {
    local name="$1"
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/$name.address" \
        4>"$WORK/$name.pid" || fail "dbus-daemon ($name) did not start"
    PIDS+=("$(cat "$WORK/$name.pid")")
    printf -v "$name" '%s' "$(cat "$WORK/$name.address")"
}

FAILURES=()
failed() {
    echo "FAILED: $*" >&2
    FAILURES+=("$*")
}

# Runs the program as `$prefix "$PROGRAM"` with the environment $@ (NAME=value ...) and waits up
# to $bound seconds for $want: "x11" (a window on X_DISPLAY), "wayland" (a toplevel on weston),
# or "line:TEXT" (exit status 1 after TEXT, alone, on standard error). Sets ELAPSED_MS.
run_case() {
    local name="$1" want="$2" bound="$3"
    shift 3
    local start end status="" got=""
    start=$(date +%s%N)
    env "$@" WAYLAND_DEBUG=1 ${PREFIX:-} "$PROGRAM" >"$WORK/out" 2>"$WORK/err" </dev/null &
    local pid=$!
    PIDS+=("$pid")
    local search=(--pid "$pid")
    [ -n "${PREFIX:-}" ] && search=(--classname text-rotation)
    for _ in $(seq $((bound * 20 + 20))); do
        case "$want" in
        x11) DISPLAY="$X_DISPLAY" xdotool search --onlyvisible "${search[@]}" >/dev/null 2>&1 &&
            got=x11 ;;
        wayland) grep -qE 'xdg_toplevel@[0-9]+\.set_app_id\(' "$WORK/err" && got=wayland ;;
        esac
        [ -n "$got" ] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" && status=0 || status=$?
            got=exited
            break
        fi
        sleep 0.05
    done
    end=$(date +%s%N)
    ELAPSED_MS=$(((end - start) / 1000000))
    # The probes' children, killed and reaped before Qt starts: none is left, not even a zombie.
    local children=""
    if [ -z "${PREFIX:-}" ] && [ "$got" != exited ]; then
        children=$(ps -o pid=,stat=,comm= --ppid "$pid" 2>/dev/null || true)
    fi
    if [ "$got" != exited ]; then
        # Through a prefix (strace), the program is its child.
        for child in $(ps -o pid= --ppid "$pid" 2>/dev/null || true); do
            kill "$child" 2>/dev/null || true
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    local console
    console=$(grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$WORK/err" || true)
    echo "$name: $got in $ELAPSED_MS ms${console:+; said: $(head -c 300 <<<"$console")}"
    if [ "$ELAPSED_MS" -gt $((bound * 1000)) ]; then
        failed "$name: $ELAPSED_MS ms, over the bound of $bound s"
    elif [[ "$want" == line:* ]]; then
        [ "$got" = exited ] || failed "$name: still running, no message"
        [ "$status" = 1 ] || failed "$name: exit status $status, not 1"
        [ "$console" = "${want#line:}" ] || failed "$name: said '$console', not '${want#line:}'"
        [ ! -s "$WORK/out" ] || failed "$name: printed on standard output"
    else
        [ "$got" = "$want" ] || failed "$name: $got, not a window on $want"
    fi
    [ -z "$children" ] || failed "$name: child processes with the window up: $children"
    local cores
    cores=$(find "$WORK" -maxdepth 1 -name 'core*' | head -n 3)
    [ -z "$cores" ] || failed "$name: core files left: $cores"
    rm -f "$WORK"/core*
}

if [ "$(cat /proc/sys/kernel/core_pattern)" != core ] && [ "$(ulimit -c)" != 0 ]; then
    echo "note: cores go to '$(cat /proc/sys/kernel/core_pattern)'; the exit status alone tells" >&2
fi

start_silent_x
start_silent "$WORK/wayland-silent" || fail "silent Wayland socket"
start_silent "$WORK/bus-silent" || fail "silent bus"
start_bus session
start_bus a11y
start_fixture /usr/bin/python3 "$HERE/a11y_service.py" "$session"
[ "$SAID" = ready ] || fail "the silent accessibility service did not start: $SAID"
start_bus lateSession
proxied=""
start_silent_x "/tmp/.X11-unix/X${X_DISPLAY#:}" && proxied="$SILENT_X"
start_silent_x

# Displays that do not answer: 3 s each, then the next one or the message.
run_case "hung X server" "line:text-rotation: cannot open display \"$SILENT_X\" (no answer in 3 s)" 6 \
    DISPLAY="$SILENT_X"
run_case "hung X server, Wayland there" wayland 6 DISPLAY="$SILENT_X" WAYLAND_DISPLAY="$SOCKET"
run_case "hung Wayland socket" \
    "line:text-rotation: cannot open display: DISPLAY is not set or Wayland display \"wayland-silent\" (no answer in 3 s)" 6 \
    WAYLAND_DISPLAY=wayland-silent
run_case "hung Wayland socket, given" \
    "line:text-rotation: cannot open Wayland display \"wayland-silent\" (no answer in 3 s)" 6 \
    WAYLAND_DISPLAY=wayland-silent QT_QPA_PLATFORM=wayland
run_case "hung X server in a list" wayland 6 \
    DISPLAY="$SILENT_X" WAYLAND_DISPLAY="$SOCKET" "QT_QPA_PLATFORM=xcb;wayland"

# Buses that do not answer: at most a second more than a start with none.
run_case "no bus" x11 4 DISPLAY="$X_DISPLAY"
run_case "hung session bus" x11 4 DISPLAY="$X_DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus-silent"
run_case "hung accessibility bus" x11 4 DISPLAY="$X_DISPLAY" \
    AT_SPI_BUS_ADDRESS="unix:path=$WORK/bus-silent" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
run_case "accessibility service silent" x11 4 DISPLAY="$X_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$session"
run_case "hung session bus on Wayland" wayland 4 WAYLAND_DISPLAY="$SOCKET" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus-silent"

# An accessibility service that answers 3 s late: the window does not wait, and the program
# joins the accessibility bus once it has the answer.
start_fixture /usr/bin/python3 "$HERE/a11y_service.py" "$lateSession" 3 "$a11y"
[ "$SAID" = ready ] || fail "the late accessibility service did not start: $SAID"
env DISPLAY="$X_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$lateSession" "$PROGRAM" >"$WORK/late.log" 2>&1 &
latePid=$!
PIDS+=("$latePid")
start=$(date +%s%N)
joined=""
for _ in $(seq 200); do
    if [ -z "${window:-}" ] && DISPLAY="$X_DISPLAY" xdotool search --onlyvisible --pid "$latePid" >/dev/null 2>&1; then
        window=$((($(date +%s%N) - start) / 1000000))
    fi
    for name in $(dbus-send --bus="$a11y" --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null | tr ' ' '\n' | grep '^:'); do
        pid=$(dbus-send --bus="$a11y" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '{ print $2 }' || true)
        if [ "$pid" = "$latePid" ]; then
            joined=$((($(date +%s%N) - start) / 1000000))
        fi
    done
    if [ -n "$joined" ] && [ -n "${window:-}" ]; then
        break
    fi
    sleep 0.1
done
echo "accessibility service 3 s late: window in ${window:-no} ms, on the accessibility bus in ${joined:-no} ms"
[ -n "${window:-}" ] && [ "$window" -le 4000 ] || failed "late service: window in ${window:-no} ms"
[ -n "$joined" ] || failed "late service: the program never joined the accessibility bus"
[ -z "$joined" ] || [ "$joined" -ge 2000 ] || failed "late service: joined in $joined ms, before the service answered"
kill "$latePid" 2>/dev/null || true

# What Qt cannot bring up ends in one line and status 1, not in its abort.
run_case "WAYLAND_SOCKET=99" \
    "line:text-rotation: cannot open display: DISPLAY is not set or Wayland socket \"99\"" 4 WAYLAND_SOCKET=99
run_case "WAYLAND_SOCKET=abc, given" "line:text-rotation: cannot open Wayland socket \"abc\"" 4 \
    WAYLAND_SOCKET=abc QT_QPA_PLATFORM=wayland
[ -n "$proxied" ] || fail "no display number for the X relay"
run_case "X server that refuses Qt" \
    "line:text-rotation: cannot start the window system \"xcb\": could not connect to display $proxied" 4 \
    DISPLAY="$proxied"
run_case "unknown platform" \
    "line:text-rotation: cannot start the window system \"bogus\": Could not find the Qt platform plugin \"bogus\" in \"\"" 4 \
    QT_QPA_PLATFORM=bogus
run_case "list of unknown platforms" \
    "line:text-rotation: cannot start the window system \"bogus;nothing\": Could not find the Qt platform plugin \"nothing\" in \"\"" 4 \
    "QT_QPA_PLATFORM=bogus;nothing"
long=$(head -c 100000 /dev/zero | tr '\0' 'x')
run_case "DISPLAY of 100000 characters" \
    "line:text-rotation: cannot open display \":${long:0:99}...\"" 6 DISPLAY=":$long"

# No bus given and ".", then an empty entry, in PATH: nothing is run but the program.
cat >"$WORK/dbus-launch" <<SCRIPT
#!/bin/sh
touch "$WORK/ran"
SCRIPT
chmod +x "$WORK/dbus-launch"
for path in ".:/usr/bin:/bin" ":/usr/bin:/bin"; do
    PREFIX="strace -f -qq -o $WORK/exec.log -e trace=execve" run_case "no bus, PATH=$path" x11 6 \
        DISPLAY="$X_DISPLAY" PATH="$path"
    [ ! -e "$WORK/ran" ] || failed "PATH=$path: ./dbus-launch was run"
    execs=$(grep -c 'execve(' "$WORK/exec.log" || true)
    [ "$execs" = 1 ] || failed "PATH=$path: executed more than the program: $(grep 'execve(' "$WORK/exec.log" | tail -n +2 | head -n 3)"
done

# Traced, each process and thread to a file of its own: the probes' three children (the
# accessibility bus, the session bus, the X display) are made before the program's first thread,
# and all three are reaped before it.
PREFIX="strace -ff -qq -e signal=none -o $WORK/trace -e trace=clone,clone3,wait4" \
    run_case "hung buses, traced" x11 6 DISPLAY="$X_DISPLAY" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus-silent" AT_SPI_BUS_ADDRESS="unix:path=$WORK/bus-silent"
forker=$(grep -lE '^clone\(.*SIGCHLD' "$WORK"/trace.* | head -n 1)
children=$(awk '
    /CLONE_THREAD/ { if (!thread) thread = NR; next }
    /^clone\(/ && /SIGCHLD/ && match($0, /= [0-9]+$/) {
        made[substr($0, RSTART + 2)] = 1; forks++; if (thread) late++
    }
    /^wait4\(/ && match($0, /= [0-9]+$/) && !thread && (substr($0, RSTART + 2) in made) { reaped++ }
    END { printf "%d made, %d after a thread, %d reaped before one", forks, late, reaped }
' "${forker:-/dev/null}")
echo "hung buses, traced: probes' children: $children"
[ "$children" = "3 made, 0 after a thread, 3 reaped before one" ] ||
    failed "hung buses, traced: probes' children: $children"

[ ${#FAILURES[@]} -eq 0 ] || fail "${#FAILURES[@]} cases failed"
echo "startup: ok"
