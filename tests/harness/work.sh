# The frame every shell test runs in. Sourced first. It gives:
#   - a UTF-8 locale for the test's tools (xdotool, xprop, OCR, apt read and print UTF-8), whatever
#     the caller's LANG says, or that there is none;
#   - WORK, a work directory of the test's own in the temporary directory, and TEST_WORK_MARK, the
#     environment entry that marks whatever the test starts (processes.sh);
#   - PIDS, where the test adds what it starts, and CLEANUP_HOOKS, functions run first at the end
#     (Wine's processes go before their display), which find the test's exit status in
#     CLEANUP_STATUS;
#   - the end of all that and the removal of WORK however the test ends: success, failure,
#     SIGINT, SIGTERM (after a SIGKILL, the next run's sweep.sh takes what it left);
#   - fail, and wait_until for waits with a bound;
#   - a last word for a test that set -e ends: which command of which line stopped it.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

WORK="$(mktemp -d "${TMPDIR:-/tmp}/text-rotation-test.XXXXXX")"
echo "$$ $(process_start $$)" >"$WORK/.owner"
export TEXT_ROTATION_TEST_WORK="$WORK"
TEST_WORK_MARK="TEXT_ROTATION_TEST_WORK=$WORK"
PIDS=()
CLEANUP_HOOKS=()

# The ERR trap fires only where set -e would end the shell (in functions too, by -E), so while
# set -e is on, the last command it saw is the one that ended the test, unless fail said why.
STOPPED_AT=""
FAIL_SAID=""
trap 'STOPPED_STATUS=$?; [[ $- != *e* ]] ||
    STOPPED_AT="${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND (status $STOPPED_STATUS)"' ERR

cleanup() {
    local status=$?
    # Nothing here may end the cleanup early.
    set +e
    trap - EXIT INT TERM HUP ERR
    if [ "$status" -ne 0 ] && [ -z "$FAIL_SAID" ] && [ -n "$STOPPED_AT" ]; then
        echo "FAIL: stopped at $STOPPED_AT" >&2
    fi
    CLEANUP_STATUS=$status
    local hook i
    for hook in "${CLEANUP_HOOKS[@]}"; do
        "$hook"
    done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null
    done
    wait 2>/dev/null
    end_marked_processes "$TEST_WORK_MARK"
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $*" >&2
    FAIL_SAID=1
    exit 1
}

# Runs "$@" every 50 ms until it succeeds, for at most $1 seconds; returns 1 if it never did.
wait_until() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
