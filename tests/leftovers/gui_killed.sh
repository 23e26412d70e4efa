#!/usr/bin/env bash
# A window test killed in the middle of its run leaves nothing behind: tests/gui/run.sh, killed
# once it logs the captions of its run, with SIGTERM ends what it started and removes its files;
# with SIGKILL, which it cannot see, the next run's sweep (tests/harness/sweep.sh) does. After
# either, no process of it runs, its temporary directory is empty, and no socket of its X
# server is left.
#   gui_killed.sh PROGRAM
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/../harness/work.sh"
source "$HERE/common.sh"

captions_logged_by_it() {
    compgen -G "$OWN_TMP/text-rotation-test.*/captions.log" >/dev/null
}

# Starts run.sh, kills it with signal $1 in its run, and checks what is left once $2 (a command,
# or nothing) has run after it; the test's exit status is to be $3.
kill_case() {
    local signal="$1" after="$2" status="$3" display
    start_test_in_own_tmp bash "$HERE/../gui/run.sh" "$PROGRAM"
    wait_until 60 captions_logged_by_it || fail "run.sh never came to its run: $(tail -n 5 "$WORK/test.log")"
    display=$(cat "$OWN_TMP"/text-rotation-test.*/xvfb.display)
    kill "-$signal" "$TEST_PID"
    wait_until 30 test_ended || fail "run.sh still runs after SIG$signal"
    [ -z "$after" ] || TMPDIR="$OWN_TMP" $after >"$WORK/after.log" 2>&1 || fail "$after failed: $(cat "$WORK/after.log")"
    check_nothing_left
    [ "$TEST_STATUS" = "$status" ] || fail "SIG$signal: run.sh ended with $TEST_STATUS, not $status: $(tail -n 5 "$WORK/test.log")"
    # Its socket is gone, or a server of another test's that took the number since answers there.
    [ ! -e "/tmp/.X11-unix/X$display" ] || DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 ||
        fail "SIG$signal: the socket of its X server :$display is left"
    echo "gui test killed with SIG$signal${after:+, then swept}: nothing left"
}

PROGRAM="$1"
kill_case TERM "" 143
kill_case KILL "bash $HERE/../harness/sweep.sh" 137
