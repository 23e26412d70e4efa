#!/usr/bin/env bash
# The longest the window answers no _NET_WM_PING after ctrl+v pastes each of the costliest texts
# the box holds, beside a bare line edit of the same font and maximum length: fresh processes,
# the program and the floor in turn, the median of RUNS of each. Run under `taskset -c 0,1` to
# see it on two cores.
#   paste.sh PROGRAM FLOOR PINGER TEXTS
source "$(dirname "$0")/common.sh" "$1"
FLOOR="$2"
PINGER="$3"
TEXTS="$4"
RUNS=${RUNS:-5}
# Only the texts whose label matches this extended regular expression (all by default).
ONLY=${ONLY:-}
# The box in the window's client area, in both programs (the floor places it as the form does).
BOX=("$EDIT_LEFT" "$EDIT_TOP" "$EDIT_WIDTH" "$EDIT_HEIGHT")
# Target per text: program <= SLACK * floor + ALLOWANCE ms; beyond it, both within QUICK ms.
SLACK=1.10
ALLOWANCE=20
QUICK=250
command -v xclip >/dev/null || fail "xclip is missing (scripts/bench installs it)"
start_display

# One fresh process of $1 pastes the clipboard into its box (emptied and focused by a click);
# prints the pinger's line: longest unanswered, box painted, idle again (ms after the paste).
measure_paste() {
    PROGRAM="$1" PAINTED=window_face_painted start_program
    click_box
    "$PINGER" "$WID" "$APP_PID" "${BOX[@]}" || fail "$1: the pinger gave up"
    stop_program
}

samples() { cut -d' ' -f1 | sort -n | tr '\n' ' '; }

"$TEXTS" "$WORK" >"$WORK/texts" || fail "the texts could not be written"
echo "paste: the longest the window answered no ping after ctrl+v, ms (median of $RUNS fresh processes)"
echo "CPUs: $(taskset -pc $$ | sed 's/.*: //')"
printf "%-44s %8s %8s %7s %8s %s\n" "text (32,767 UTF-16 units)" program floor ratio target ""
met=1
quick=1
measured=0
while read -r file label; do
    [ -z "$ONLY" ] || [[ "$label" =~ $ONLY ]] || continue
    measured=$((measured + 1))
    offer_clipboard "$WORK/$file"
    : >"$WORK/program" && : >"$WORK/floor"
    for _ in $(seq "$RUNS"); do
        measure_paste "$PROGRAM" >>"$WORK/program"
        measure_paste "$FLOOR" >>"$WORK/floor"
    done
    kill "$CLIPBOARD_PID"
    p=$(cut -d' ' -f1 "$WORK/program" | median)
    f=$(cut -d' ' -f1 "$WORK/floor" | median)
    row=$(awk -v p="$p" -v f="$f" -v s="$SLACK" -v a="$ALLOWANCE" -v label="$label" 'BEGIN {
        target = s * f + a
        printf "%-44s %8d %8d %7.2f %8d %s", label, p, f, (f > 0 ? p / f : 0), target, (p <= target ? "met" : "MISSED")
    }')
    echo "$row"
    echo "    samples: program $(samples <"$WORK/program")| floor $(samples <"$WORK/floor")"
    [[ "$row" == *MISSED ]] && met=0
    awk -v p="$p" -v q="$QUICK" 'BEGIN { exit !(p <= q) }' || quick=0
done <"$WORK/texts"
[ "$measured" -gt 0 ] || fail "no text's label matches ONLY='$ONLY' (labels: $(cut -d' ' -f2- "$WORK/texts" | paste -sd,))"
echo "target: program <= $SLACK x floor + $ALLOWANCE ms for every text: $([ "$met" = 1 ] && echo met || echo MISSED)"
echo "beyond the floor, every text within $QUICK ms: $([ "$quick" = 1 ] && echo yes || echo no)"
[ "$met" = 1 ]
