#!/usr/bin/env bash
# At scale factors 1.25, 1.5 and 2 a press on device pixel (p, q) of the window reports, and
# turns about, the logical pixel it lies in: (floor(p / f), floor(q / f) - AREA_TOP) of the
# drawing area; the red marker covers the pressed device pixel; the area's device pixels start a
# run up to its last column and row, and the device row above it (the top panel's) starts none.
# The bottom strip shows the pixel a press there reports, also when the pointer jumps into the
# area's first rows from the top panel (its bare part, the direction box, the text box).
SCREEN_SIZE=1600x1200 # the window is twice its client size in device pixels at factor 2
source "$(dirname "$0")/common.sh"
start_display
start_accessibility_bus # the strip's text, as a screen reader reads it

failures=0
miss() {
    echo "MISS: $*" >&2
    failures=$((failures + 1))
}

# The pivot a press at device (p, q) must report at factor f.
expected_pivot() {
    awk -v f="$1" -v p="$2" -v q="$3" -v top="$AREA_TOP" 'BEGIN {
        x = int(p / f); y = int(q / f) - top  # both quotients are non-negative
        printf "X: %d; Y: %d", x, y }'
}

# Logical point (x, y) times factor $1, rounded down, as "p q": the device pixel the point lies
# in, for a place inside a component or a distance, where any of a logical pixel's will do.
device_rounded_down() {
    awk -v f="$1" -v x="$2" -v y="$3" 'BEGIN { printf "%d %d", x * f, y * f }'
}

# Whether a run's first caption has come after line $1 of the log; sets CAPTION to it.
run_started_after() {
    CAPTION=$(tail -n +"$(($1 + 1))" "$WORK/captions.log" | grep -o '"X: .* | 360 градусов"' | head -n 1 | tr -d '"')
    [ -n "$CAPTION" ]
}

# Waits up to 30 s for a run's first caption after line $1 of the log; prints that caption,
# or nothing.
first_caption_after() {
    CAPTION=""
    wait_until 30 run_started_after "$1" || true
    echo "$CAPTION"
}

# After a miss: lets a run that started end, so the next press is taken.
settle() {
    wait_until 30 title_like "*| 0 градусов" || true
}

press_in_area() {
    local f="$1" p="$2" q="$3" pivot caption seen
    pivot=$(expected_pivot "$f" "$p" "$q")
    seen=$(wc -l <"$WORK/captions.log")
    click_at "$p" "$q"
    caption=$(first_caption_after "$seen")
    if [ "$caption" != "$pivot | 360 градусов" ]; then
        miss "factor $f, device ($p, $q): run '$caption', not '$pivot | 360 градусов'"
        settle
        return
    fi
    screenshot_until 30 "$WORK/marker.png" red_marker_at "$p" "$q" ||
        miss "factor $f, device ($p, $q): pixel ($(pixel_at "$WORK/marker.png" "$p" "$q")) is not the red marker"
    # The run's last caption stays; the area takes presses again after it.
    wait_for_title "$pivot | 0 градусов" "factor $f: run from ($p, $q) did not end"
    echo "factor $f, device ($p, $q): $pivot, marker on the pixel"
}

# A press at device (p, q), above the area, starts no run: the press on the area's first row
# after it, handled after it, starts the next run.
press_outside_area() {
    local f="$1" p="$2" q="$3" seen caption inside
    inside=$(expected_pivot "$f" "$p" $((q + 1)))
    seen=$(wc -l <"$WORK/captions.log")
    click_at "$p" "$q"
    click_at "$p" $((q + 1))
    caption=$(first_caption_after "$seen")
    [ "$caption" = "$inside | 360 градусов" ] || miss "factor $f, device ($p, $q): started '$caption'"
    settle
    echo "factor $f, device ($p, $q): no run"
}

strip_reads() {
    [ "$(strip_text)" = "$1" ]
}

# The bottom strip's picture at factor 2, as a checksum.
strip_shot() {
    import -window "$WID" -crop "$((CLIENT_WIDTH * 2))x$((PANEL1_HEIGHT * 2))+0+$((PANEL1_TOP * 2))" +repage rgb:- |
        md5sum | cut -c1-32
}

strip_shot_changed_from() {
    [ "$(strip_shot)" != "$1" ]
}

# Moves the pointer to device pixel (p, q) at factor 2 and waits for the strip to read $3 and
# to show a picture other than the one it had; sets SHOT to that picture.
readout_shot() {
    local before
    before=$(strip_shot)
    xdotool mousemove --window "$WID" "$1" "$2"
    wait_until 30 strip_reads "$3" || miss "factor 2, device ($1, $2): strip '$(strip_text)', not '$3'"
    wait_until 30 strip_shot_changed_from "$before" || miss "factor 2, device ($1, $2): the strip was not painted again"
    SHOT=$(strip_shot)
}

# At factor 2 the last device column and row lie in the area's last logical pixel as the device
# pixel one up and left does; the pointer on it shows that readout, not the one it had before.
readout_at_last_pixel() {
    local x=$((IMAGE_WIDTH - 1)) y=$((AREA_TOP + IMAGE_HEIGHT - 1)) inner before last
    last=$(expected_pivot 2 $((2 * x)) $((2 * y)))
    readout_shot $((2 * x)) $((2 * y)) "$last"
    inner=$SHOT
    readout_shot $((2 * x - 2)) $((2 * y - 2)) "$(expected_pivot 2 $((2 * x - 2)) $((2 * y - 2)))"
    before=$SHOT
    [ "$inner" != "$before" ] || fail "the readout does not follow the pointer"
    readout_shot $((2 * x + 1)) $((2 * y + 1)) "$last"
    [ "$SHOT" = "$inner" ] || miss "factor 2, device ($((2 * x + 1)), $((2 * y + 1))): readout not that of '$last'"
    echo "factor 2, device ($((2 * x + 1)), $((2 * y + 1))): readout '$last'"
}

# Places in the top panel, in logical pixels: its bare part, the direction box, the text box.
PANEL_PLACES=("$(((RG_LEFT + RG_WIDTH + LABEL_LEFT) / 2)) $((PANEL_HEIGHT / 2))"
    "$((RB1_LEFT + RB1_WIDTH / 2)) $((RB1_TOP + RB1_HEIGHT / 2))" "$BOX_X $BOX_Y")

# Moves the pointer to device (p, q), in the area, and waits for the strip to read that pixel's
# readout.
set_readout() {
    local want
    want=$(expected_pivot "$1" "$2" "$3")
    xdotool mousemove --window "$WID" "$2" "$3"
    wait_until 30 strip_reads "$want" || fail "factor $1, device ($2, $3): the strip reads '$(strip_text)', not '$want'"
}

# Whether the listener has told a name of the strip since its line $1; sets TOLD to the first.
first_strip_told() {
    TOLD=$(tail -n +$(($1 + 1)) "$WORK/told" | grep '^name status bar: ' | head -n 1 || true)
    [ -n "$TOLD" ]
}

# Jumps the pointer from each place in the top panel to device (p, q) and checks the strip: the
# pixel's readout when the area's, the one it had before when the panel's (what a screen reader
# is told shows it: nothing is told until the pointer is back on the area). The strip shows
# another readout before each jump. With a fifth argument, then presses there and checks the
# run's pivot is the strip's readout.
jump_in() {
    local f="$1" p="$2" q="$3" pivot="$4" place fx fy told shown="" seen caption
    local below=$((q + $(device_rounded_down "$f" 10 10 | cut -d' ' -f2)))
    for place in "${PANEL_PLACES[@]}"; do
        read -r fx fy <<<"$(device_rounded_down "$f" $place)"
        set_readout "$f" "$p" "$below"
        told=$(wc -l <"$WORK/told")
        xdotool mousemove --window "$WID" "$fx" "$fy" mousemove --window "$WID" "$p" "$q"
        if [ -n "$pivot" ]; then
            wait_until 30 strip_reads "$pivot" ||
                miss "factor $f, device ($p, $q) from ($fx, $fy): strip '$(strip_text)', not '$pivot'"
            shown=$(strip_text)
        else
            # Back on the area, one row further down: that readout is the first told since.
            set_readout "$f" "$p" $((below + 1))
            wait_until 30 first_strip_told "$told" || TOLD=""
            grep -q -x -e "name status bar: .*: $(expected_pivot "$f" "$p" $((below + 1)))" <<<"$TOLD" ||
                miss "factor $f, device ($p, $q) from ($fx, $fy): the strip was told '${TOLD#name status bar: }'"
            shown=$(expected_pivot "$f" "$p" "$below")
        fi
    done
    echo "factor $f, device ($p, $q) from the top panel: strip '$shown'"
    [ -n "${5:-}" ] || return 0
    seen=$(wc -l <"$WORK/captions.log")
    xdotool click 1
    caption=$(first_caption_after "$seen")
    if [ "$caption" != "$shown | 360 градусов" ]; then
        miss "factor $f, device ($p, $q): strip '$shown', run '$caption'"
        settle
        return
    fi
    wait_for_title "$shown | 0 градусов" "factor $f: run from ($p, $q) did not end"
    echo "factor $f, device ($p, $q): the press reports the strip's '$shown'"
}

for f in 1.25 1.5 2; do
    QT_SCALE_FACTOR="$f" start_program
    SCALE="$f"
    log_captions
    type_into_box "abc"
    start_listener
    # Device pixels the area spans: columns [0, width f), rows [top f, (top + height) f).
    read -r last_p top_q last_q <<<"$(awk -v f="$f" -v w="$IMAGE_WIDTH" -v t="$AREA_TOP" -v h="$IMAGE_HEIGHT" 'BEGIN {
        c = w * f; t = t * f; b = (t / f + h) * f
        print (c == int(c) ? c : int(c) + 1) - 1, (t == int(t) ? t : int(t) + 1), (b == int(b) ? b : int(b) + 1) - 1 }')"
    case "$f" in # a pixel whose logical position has a fraction of one half or more
        1.25) press_in_area "$f" 406 301 ;;
        1.5) press_in_area "$f" 400 301 ;;
        2) press_in_area "$f" 1373 893 ;;
    esac
    press_in_area "$f" "$last_p" "$last_q"
    press_in_area "$f" 0 "$top_q"
    press_outside_area "$f" 300 $((top_q - 1))
    jump_in "$f" 300 $((top_q - 1)) ""
    # At 1.5 a jump into these rows used to read one off what a press there reports.
    press=""
    [ "$f" = 1.5 ] && press=press
    for q in "$top_q" $((top_q + 1)) $((top_q + 2)); do
        jump_in "$f" 300 "$q" "$(expected_pivot "$f" 300 "$q")" $press
    done
    [ "$f" = 2 ] && readout_at_last_pixel
    stop_listener
    stop_program
done
[ "$failures" = 0 ] || fail "$failures presses or readouts off their pixel"
echo "scale: ok"
