#!/usr/bin/env bash
# A close while a long text is being laid out for a run ends the program at once: from the
# close, the window is gone within 100 ms and the process within 500 ms, with exit code 0. A
# text layout cannot be interrupted, so the program ends without waiting for it.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display

# Random code points of planes 0-3: a fresh layout thread takes seconds to load their fonts,
# the box, its fonts loaded, a fraction of that to take one letter off.
perl -CS -e '
    srand(7);
    for (my $n = 0; $n < 32766;) {
        my $c = int(rand(0x40000));
        next if ($c >= 0xD800 && $c <= 0xDFFF) || chr($c) =~ /[\p{Cn}\p{Co}\p{Cc}\p{Zl}\p{Zp}]/;
        print chr($c);
        $n += $c > 0xFFFF ? 2 : 1;
    }' >"$WORK/text"
ROUNDS=3
# Rounds whose layout ends before the close measure nothing and are tried again, up to this many
# in all.
ATTEMPTS=12

# Pixels of the link in its hover red.
red_link_pixels() {
    import -window "$WID" -crop "${LABEL_WIDTH}x${LABEL_HEIGHT}+${LABEL_LEFT}+${LABEL_TOP}" +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 && $3 > 200 && $4 < 60 && $5 < 60 { n++ } END { print n + 0 }'
}
link_red() { [ "$(red_link_pixels)" -gt 0 ]; }
link_not_red() { [ "$(red_link_pixels)" -eq 0 ]; }

# Moves the pointer onto the link and off it again, onto the top strip's bare part, waiting each
# time for its colour to follow: the window's thread has handled everything sent before.
wait_until_answering() {
    xdotool mousemove --window "$WID" "$LINK_X" "$LINK_Y"
    wait_until 30 link_red || fail "the window did not answer within 30 s"
    xdotool mousemove --window "$WID" $(((RG_LEFT + RG_WIDTH + LABEL_LEFT) / 2)) "$LINK_Y"
    wait_until 30 link_not_red || fail "the window did not answer within 30 s"
}

# Whether a thread of the program is laying a text out: one of its text layout threads is
# running.
laying_out() {
    local task
    for task in /proc/"$APP_PID"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null || true)" = "text layout" ] || continue
        [ "$(sed 's/.*) //' "$task/stat" 2>/dev/null | cut -d' ' -f1 || true)" = R ] && return 0
    done
    return 1
}
not_laying_out() { ! laying_out; }

# Whether the watcher has logged, after its line $2, a list without window $1 (hex, as xprop
# prints it); sets GONE to that line's time.
window_left_list() {
    local line
    line=$(tail -n +"$(($2 + 1))" "$WORK/clients" | grep -v -w -F -m 1 -- "$1") || return 1
    GONE=${line%% *}
}

# Kills the program $1 s from now unless stop_watchdog comes first: the wait for its end then
# ends too.
start_watchdog() {
    (
        trap 'kill "$timer" 2>/dev/null; exit 0' TERM
        sleep "$1" &
        timer=$!
        wait "$timer"
        kill -KILL "$APP_PID" 2>/dev/null
    ) &
    WATCHDOG=$!
    PIDS+=("$WATCHDOG")
}

stop_watchdog() {
    kill "$WATCHDOG" 2>/dev/null || true
    wait "$WATCHDOG" 2>/dev/null || true
}

watch_client_list
measured=0
attempt=0
while [ "$measured" -lt "$ROUNDS" ]; do
    attempt=$((attempt + 1))
    [ "$attempt" -le "$ATTEMPTS" ] ||
        fail "only $measured of $ROUNDS closes came while a text was being laid out, in $ATTEMPTS attempts"
    round="attempt $attempt"
    start_program
    paste_into_box "$WORK/text"
    wait_until_answering
    wait_until 30 not_laying_out || fail "$round: the pasted text was still being laid out 30 s later"
    # One letter off: the box lays the text out again with its fonts loaded, a layout thread
    # starts on the new text, and a press waits for it.
    xdotool key BackSpace
    click_in_area 300 200
    wait_until_answering
    if ! laying_out; then
        echo "$round: the layout had ended before the close; tried again"
        stop_program
        continue
    fi
    client=$(printf '0x%x' "$WID")
    seen=$(wc -l <"$WORK/clients")
    start_watchdog 5
    sent=$(now_ms)
    xdotool key alt+F4 # the window manager's close: WM_DELETE_WINDOW
    # The shell's own wait returns as the process ends: no polling between.
    wait "$APP_PID" && status=0 || status=$?
    ended=$(now_ms)
    stop_watchdog
    [ $((ended - sent)) -lt 5000 ] || fail "$round: still running 5 s after the close"
    [ "$status" = 0 ] || fail "$round: exit code $status"
    wait_until 5 window_left_list "$client" "$seen" ||
        fail "$round: the window was still in the window manager's list 5 s after the process ended"
    echo "$round: window gone $((GONE - sent)) ms, process ended $((ended - sent)) ms after the close"
    [ $((GONE - sent)) -le 100 ] || fail "$round: the window took over 100 ms to go"
    [ $((ended - sent)) -le 500 ] || fail "$round: the process took over 500 ms to end"
    measured=$((measured + 1))
done
echo "close time: ok, $measured closes during a layout in $attempt attempts"
