#!/usr/bin/env bash
# A window test killed with SIGTERM in the middle of its run ends what it started and removes its
# files: tests/gui/run.sh, killed once it logs the captions of its run, leaves no process, no
# file in its temporary directory, and no socket of its X server.
#   gui_killed.sh PROGRAM
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/../harness/work.sh"
source "$HERE/common.sh"

start_test_in_own_tmp bash "$HERE/../gui/run.sh" "$1"
captions_logged_by_it() {
    compgen -G "$OWN_TMP/text-rotation-test.*/captions.log" >/dev/null
}
wait_until 60 captions_logged_by_it || fail "run.sh never came to its run: $(tail -n 5 "$WORK/test.log")"
display=$(cat "$OWN_TMP"/text-rotation-test.*/xvfb.display)
kill -TERM "$TEST_PID"
check_nothing_left
[ "$TEST_STATUS" = 143 ] || fail "run.sh ended with $TEST_STATUS, not as killed by SIGTERM: $(tail -n 5 "$WORK/test.log")"
# Its socket is gone, or a server of another test's that took the number since answers there.
[ ! -e "/tmp/.X11-unix/X$display" ] || DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 ||
    fail "the socket of its X server :$display is left"
echo "gui test killed: nothing left"
