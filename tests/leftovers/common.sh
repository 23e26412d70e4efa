# Helpers for the tests of what a test leaves behind: the test is run with a temporary directory
# of its own, which every process it starts inherits in TMPDIR, so that what is left of it shows
# there and among the processes. Sourced after work.sh.

# The temporary directory that start_test_in_own_tmp gives the test.
OWN_TMP="$WORK/tmp"
mkdir "$OWN_TMP"

# Starts "$@" in the background with TMPDIR=$OWN_TMP, its output in $WORK/test.log; sets
# TEST_PID.
start_test_in_own_tmp() {
    TMPDIR="$OWN_TMP" "$@" >"$WORK/test.log" 2>&1 &
    TEST_PID=$!
    PIDS+=("$TEST_PID")
}

test_ended() {
    ! kill -0 "$TEST_PID" 2>/dev/null
}

nothing_of_it_runs() {
    [ -z "$(marked_processes "TMPDIR=$OWN_TMP")" ]
}

# Waits for the test to end and sets TEST_STATUS; then fails unless, within 10 s, no process it
# started runs any more and its temporary directory is empty.
check_nothing_left() {
    wait_until 120 test_ended || fail "the test still runs: $(tail -n 5 "$WORK/test.log")"
    wait "$TEST_PID" && TEST_STATUS=0 || TEST_STATUS=$?
    local left
    if ! wait_until 10 nothing_of_it_runs; then
        left=$(for p in $(marked_processes "TMPDIR=$OWN_TMP"); do echo "$p $(cat "/proc/$p/comm" 2>/dev/null)"; done)
        fail "processes of the test still run: $left"
    fi
    left=$(find "$OWN_TMP" -mindepth 1 -maxdepth 2 | head -n 20)
    [ -z "$left" ] || fail "left in its temporary directory: $left"
}
