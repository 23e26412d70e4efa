#!/usr/bin/env bash
# Start-up time, peak memory and CPU time of the program in a real window, beside the least
# Qt Widgets program that shows one empty window of the same size.
#   desktop.sh PROGRAM FLOOR
source "$(dirname "$0")/../tests/gui/common.sh" "$1"
FLOOR="$2"
ROUNDS=5
start_display

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# CPU time of all of a process's threads, in ms, with nanosecond accounting.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }'
}

# Launches $1, waits until the window manager manages its window; prints
# "<ms from launch to mapped> <peak resident KiB>" and leaves the process closed.
measure_start() {
    local program="$1" start mapped pid wid hwm
    start=$(now_ms)
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK" "$program" >/dev/null 2>&1 &
    pid=$!
    wid=""
    while [ -z "$wid" ]; do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] || sleep 0.002
    done
    mapped=$(now_ms)
    sleep 0.5
    hwm=$(awk '/VmHWM/ { print $2 }' /proc/"$pid"/status)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$((mapped - start)) $hwm"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$WORK/program" && : >"$WORK/floor"
for _ in $(seq "$ROUNDS"); do
    measure_start "$PROGRAM" >>"$WORK/program"
    measure_start "$FLOOR" >>"$WORK/floor"
done
p_start=$(cut -d' ' -f1 "$WORK/program" | median)
f_start=$(cut -d' ' -f1 "$WORK/floor" | median)
p_mem=$(cut -d' ' -f2 "$WORK/program" | median)
f_mem=$(cut -d' ' -f2 "$WORK/floor" | median)

# CPU over one whole run, and over 10 idle seconds.
start_program
type_into_box "abc"
before=$(cpu_ms "$APP_PID")
click_at 300 200
for _ in $(seq 100); do
    [ "$(window_title)" = "X: 300; Y: 159 | 0 градусов" ] && break
    sleep 0.05
done
run_cpu=$(awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { printf "%.1f", b - a }')
before=$(cpu_ms "$APP_PID")
sleep 10
idle_cpu=$(awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { printf "%.1f", b - a }')

awk -v ps="$p_start" -v fs="$f_start" -v pm="$p_mem" -v fm="$f_mem" -v rc="$run_cpu" -v ic="$idle_cpu" 'BEGIN {
    printf "%-28s %10s %10s %8s %8s\n", "desktop", "program", "floor", "ratio", "target"
    printf "%-28s %10d %10d %8.3f %8s\n", "start-up to mapped (ms)", ps, fs, ps / fs, "<= 1.10"
    printf "%-28s %10d %10d %8.3f %8s\n", "peak resident (KiB)", pm, fm, pm / fm, "<= 1.25"
    printf "%-28s %10.1f %10s %7.2f%% %8s\n", "CPU over one run (ms)", rc, "3700", 100 * rc / 3700, "<= 2%"
    printf "%-28s %10.1f %10s %8s %8s\n", "CPU over 10 s idle (ms)", ic, "-", "-", "< 10"
    met = (ps <= 1.1 * fs) && (pm <= 1.25 * fm) && (rc <= 0.02 * 3700) && (ic < 10)
    printf "targets: %s\n", met ? "met" : "MISSED"
    exit met ? 0 : 1
}'
