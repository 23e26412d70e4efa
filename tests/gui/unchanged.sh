#!/usr/bin/env bash
# A press that leaves the box's text as it is tells a screen reader nothing of the text; one
# that trims it is told as a change, so the listener hears such changes.
source "$(dirname "$0")/common.sh"
start_display
start_accessibility_bus

# Starts the program, types $1 into its box, and puts into $WORK/changes the changes of text a
# screen reader is told of from just before a press at area ($2, $3) until its run has ended.
changes_during_run() {
    start_program
    type_into_box "$1"
    start_listener
    local from
    from=$(wc -l <"$WORK/told")
    log_captions
    click_in_area "$2" "$3"
    wait_for_logged_end 4
    check_clockwise_captions "$2" "$3"
    # The run's last caption is told after whatever the press changed.
    wait_until 30 told_since "$from" "name frame: $(caption "$2" "$3" 0)" ||
        fail "the run's last caption was not told: $(tail -n +$((from + 1)) "$WORK/told")"
    stop_listener
    stop_program
    tail -n +$((from + 1)) "$WORK/told" | grep -E '^(delete|insert) ' >"$WORK/changes" || true
}

changes_during_run "hello" 300 200
told=$(cat "$WORK/changes")
[ -z "$told" ] || fail "the unchanged text was told as changed: $told"

changes_during_run " hi " 300 200
told=$(cat "$WORK/changes")
grep -q '^delete' <<<"$told" && grep -q '^insert' <<<"$told" ||
    fail "the trimmed text was not told as a change (told: '$told')"
echo "unchanged text: ok"
