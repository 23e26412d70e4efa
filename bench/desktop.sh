#!/usr/bin/env bash
# Start-up time, peak memory and CPU time of the program in a real window, beside floors: the
# least Qt window that shows text (start-up, memory) and the least Qt program that does a run's
# per-frame work (CPU over one run).
#   desktop.sh PROGRAM FLOOR_WINDOW FLOOR_RUN
source "$(dirname "$0")/common.sh" "$1"
FLOOR_WINDOW="$2"
FLOOR_RUN="$3"
# Start-ups spread by +-10 ms around some 50 ms from one launch to the next, so a median of
# few would move by more than the 10 % the targets allow.
ROUNDS=41
RUNS=7
start_display

# The window ids in lines of the watcher's log, one a line, sorted.
client_ids() { { grep -o '0x[0-9a-f]*' || true; } | sort; }

# Launches $1 and waits until the window manager lists a new window, the program's: nothing
# else starts meanwhile. Prints "<ms from launch to mapped> <peak resident KiB>" and leaves the
# process closed. Only the watcher's log is polled, so the X server serves the program alone.
measure_start() {
    local program="$1" start pid seen line="" hwm
    seen=$(wc -l <"$WORK/clients")
    local before
    before=$(tail -n 1 "$WORK/clients" | client_ids)
    start=$(now_ms)
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK" "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1000); do
        sleep 0.01
        while IFS= read -r l; do
            if [ -n "$(comm -13 <(echo "$before") <(client_ids <<<"$l"))" ]; then
                line="$l"
                break
            fi
        done < <(tail -n +"$((seen + 1))" "$WORK/clients")
        [ -n "$line" ] && break
    done
    [ -n "$line" ] || fail "$program: no window reached the window manager"
    sleep 0.5
    hwm=$(awk '/VmHWM/ { print $2 }' /proc/"$pid"/status)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # Its window leaves the list before the next launch.
    for _ in $(seq 100); do
        [ "$(tail -n 1 "$WORK/clients" | client_ids)" = "$before" ] && break
        sleep 0.01
    done
    echo "$((${line%% *} - start)) $hwm"
}

# CPU over each of $RUNS runs of the program started last (APP_PID, WID), pressed at
# (300 + k, 200), one ms figure a line. A run ends with its last caption.
run_cpu() {
    local k before title
    for k in $(seq "$RUNS"); do
        # The pointer rests in the picture first, so nothing but the run is counted.
        xdotool mousemove --window "$WID" $((300 + k)) 200
        sleep 1
        before=$(cpu_ms "$APP_PID")
        click_at $((300 + k)) 200
        title="X: $((300 + k)); Y: 159 | 0 градусов"
        for _ in $(seq 200); do
            [ "$(window_title)" = "$title" ] && break
            sleep 0.05
        done
        [ "$(window_title)" = "$title" ] || fail "$PROGRAM: no run ended from ($((300 + k)), 200)"
        awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { printf "%.1f\n", b - a }'
    done
}

: >"$WORK/program" && : >"$WORK/floor"
# One watcher of window manager events for the whole benchmark.
watch_client_list
for _ in $(seq "$ROUNDS"); do
    measure_start "$PROGRAM" >>"$WORK/program"
    measure_start "$FLOOR_WINDOW" >>"$WORK/floor"
done
p_start=$(cut -d' ' -f1 "$WORK/program" | median)
f_start=$(cut -d' ' -f1 "$WORK/floor" | median)
p_mem=$(cut -d' ' -f2 "$WORK/program" | median)
f_mem=$(cut -d' ' -f2 "$WORK/floor" | median)

# CPU over whole runs, and over 10 idle seconds after them.
start_program
type_into_box "abc"
run_cpu >"$WORK/program_runs"
p_run=$(median <"$WORK/program_runs")
before=$(cpu_ms "$APP_PID")
sleep 10
idle_cpu=$(awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { printf "%.1f", b - a }')
kill "$APP_PID"
PROGRAM="$FLOOR_RUN" PAINTED=window_face_painted start_program
run_cpu >"$WORK/floor_runs"
f_run=$(median <"$WORK/floor_runs")

# Every sample, sorted, for a look at the spread behind each median.
samples() { sort -n | tr '\n' ' '; }
echo "start-up samples (ms): program $(cut -d' ' -f1 "$WORK/program" | samples)"
echo "                       floor   $(cut -d' ' -f1 "$WORK/floor" | samples)"
echo "run CPU samples (ms):  program $(samples <"$WORK/program_runs")"
echo "                       floor   $(samples <"$WORK/floor_runs")"
awk -v ps="$p_start" -v fs="$f_start" -v pm="$p_mem" -v fm="$f_mem" -v pr="$p_run" -v fr="$f_run" -v ic="$idle_cpu" 'BEGIN {
    printf "%-28s %10s %10s %8s %8s\n", "desktop (median)", "program", "floor", "ratio", "target"
    printf "%-28s %10d %10d %8.3f %8s\n", "start-up to mapped (ms)", ps, fs, ps / fs, "<= 1.10"
    printf "%-28s %10d %10d %8.3f %8s\n", "peak resident (KiB)", pm, fm, pm / fm, "<= 1.10"
    printf "%-28s %10.1f %10.1f %8.3f %8s\n", "CPU over one run (ms)", pr, fr, pr / fr, "<= 1.10"
    printf "%-28s %10.1f %10s %8s %8s\n", "CPU over 10 s idle (ms)", ic, "-", "-", "< 10"
    met = (ps <= 1.1 * fs) && (pm <= 1.1 * fm) && (pr <= 1.1 * fr) && (ic < 10)
    printf "targets: %s\n", met ? "met" : "MISSED"
    exit met ? 0 : 1
}'
