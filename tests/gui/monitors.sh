#!/usr/bin/env bash
# One screen split into monitors of factors 1, 2 and 1.5, and the window moved between them:
# on each it keeps its logical client area (the form's size times the factor in device pixels) whole
# on the monitor, the bottom strip inside it; its last frame is drawn again as sharp as the
# same run makes it on that monitor (1 -> 2 -> 1 -> 1.5); a press there turns about the logical
# pixel it lies in, the title's X, Y are the strip's readout, and the red marker covers the
# pressed device pixel.
SCREEN_SIZE=4080x1200
source "$(dirname "$0")/common.sh"
start_display
split_screen_into_monitors L=1280x1200 R=1600x1200 M=1200x1200
start_accessibility_bus # the strip's text, as a screen reader reads it
export QT_SCREEN_SCALE_FACTORS="L=1;R=2;M=1.5"
TEXT="Привет, мир"
PIVOT="300 200" # in the drawing area
READOUT="X: 300; Y: 200"

# $1 times each further argument, rounded up: the first device pixel of a logical position,
# which maps back to it (a press there reports that pixel), and the device pixels a logical
# size spans.
device_rounded_up() {
    local f="$1"
    shift
    awk -v f="$f" -v list="$*" 'BEGIN { n = split(list, a, " ")
        for (i = 1; i <= n; i++) { d = a[i] * f; printf "%d%s", (d == int(d) ? d : int(d) + 1), (i < n ? " " : "\n") } }'
}

factor_of() {
    tr ';' '\n' <<<"$QT_SCREEN_SCALE_FACTORS" | sed -n "s/^$1=//p"
}

# Moves the window onto monitor $1 and waits for its client area to follow the factor; fails
# unless the window, frame included, lies on that monitor and the strip shows inside it.
move_to() {
    local f mx my mw mh x y w h l r t b
    f=$(factor_of "$1")
    read -r mx my mw mh <<<"$(monitor_geometry "$1")"
    xdotool windowmove "$WID" $((mx + 40)) $((my + 40))
    wait_for_client_size $(device_rounded_up "$f" "$CLIENT_WIDTH" "$CLIENT_HEIGHT") "on monitor $1"
    read -r x y w h <<<"$(client_geometry)"
    read -r l r t b <<<"$(frame_extents)"
    [ $((x - l)) -ge "$mx" ] && [ $((y - t)) -ge "$my" ] &&
        [ $((x + w + r)) -le $((mx + mw)) ] && [ $((y + h + b)) -le $((my + mh)) ] ||
        fail "on monitor $1 (${mw}x$mh+$mx+$my) the window ${w}x$h+$x+$y with its frame is not whole"
    # The strip's bare part has the window's face, as the top strip's has; the drawing area
    # above it is white.
    screenshot "$WORK/moved.png"
    local strip panel
    strip=$(pixel_at "$WORK/moved.png" $(device_rounded_up "$f" $((PANEL1_LEFT + 10)) $((PANEL1_TOP + PANEL1_HEIGHT / 2))))
    panel=$(pixel_at "$WORK/moved.png" $(device_rounded_up "$f" $(((RG_LEFT + RG_WIDTH + LABEL_LEFT) / 2)) $((PANEL_TOP + 10))))
    [ "$strip" = "$panel" ] && [ "$strip" != "255 255 255" ] ||
        fail "on monitor $1 the strip shows ($strip), not the window's face ($panel)"
    echo "monitor $1 (factor $f): client ${w}x$h+$x+$y, whole with its frame, the strip inside"
}

# A checksum of the drawing area's device pixels in screenshot $2 at factor $1: rows wholly
# the area's, from the first below the top strip to the last above the bottom one.
area_sum() {
    local top bottom width
    read -r top width <<<"$(device_rounded_up "$1" "$AREA_TOP" "$IMAGE_WIDTH")"
    bottom=$(awk -v f="$1" -v b="$PANEL1_TOP" 'BEGIN { print int(b * f) }')
    convert "$2" -crop "${width}x$((bottom - top))+0+$top" +repage -depth 8 rgb:- | md5sum
}

area_shows() {
    screenshot "$WORK/now.png"
    [ "$(area_sum "$1" "$WORK/now.png")" = "$2" ]
}

# Waits for the drawing area at factor $1 to show what screenshot $2 shows there; fails
# otherwise, saying $3.
wait_for_area_like() {
    wait_until 30 area_shows "$1" "$(area_sum "$1" "$2")" && return 0
    local differ
    differ=$(compare -metric AE "$2" "$WORK/now.png" null: 2>&1 || true)
    fail "$3: the drawing area differs from the same run's there ($differ pixels of the window)"
}

# The bottom strip's text, "X: <x>; Y: <y>", as a screen reader reads it.
strip_reads() {
    STRIP_SHOWN=$(strip_text)
    [ "$STRIP_SHOWN" = "$1" ]
}

# Waits for the strip to read $1; fails otherwise, saying $2.
wait_for_strip() {
    wait_until 30 strip_reads "$1" || fail "$2: the strip reads '$STRIP_SHOWN', not '$1'"
}

# Presses the pivot's first device pixel at factor $1 and waits for the run to end; saves the
# last frame's screenshot as $2.
run_at_pivot() {
    local f="$1" p q
    read -r p q <<<"$(device_rounded_up "$f" ${PIVOT% *} $((${PIVOT#* } + AREA_TOP)))"
    xdotool mousemove --window "$WID" "$p" "$q"
    wait_for_strip "$READOUT" "factor $f, device ($p, $q)"
    click_at "$p" "$q"
    wait_for_title "$READOUT | 0 градусов" "factor $f: the run from device ($p, $q)"
    wait_for_strip "$READOUT" "factor $f, after the run"
    screenshot "$2"
    red_marker_at "$2" "$p" "$q" || fail "factor $f, device ($p, $q): pixel ($(pixel_at "$2" "$p" "$q")) is not the red marker"
    echo "factor $f, device ($p, $q): a run about ($PIVOT), the strip's readout, the marker on the pixel"
}

# The same run made on monitors R and M, each after the move there: the pictures to match.
start_program
move_to R
type_into_box "$TEXT"
run_at_pivot 2 "$WORK/run-on-R.png"
move_to M
run_at_pivot 1.5 "$WORK/run-on-M.png"
stop_program

# A run on monitor L, its last frame then taken along.
start_program
type_into_box "$TEXT"
run_at_pivot 1 "$WORK/run-on-L.png"
move_to R
wait_for_area_like 2 "$WORK/run-on-R.png" "moved from L to R"
echo "L -> R: the last frame as the run on R draws it"
move_to L
wait_for_area_like 1 "$WORK/run-on-L.png" "moved back from R to L"
echo "R -> L: the last frame as before"
run_at_pivot 1 "$WORK/again-on-L.png"
move_to M
wait_for_area_like 1.5 "$WORK/run-on-M.png" "moved from L to M"
echo "L -> M: the last frame as the run on M draws it"
echo "monitors: ok"
