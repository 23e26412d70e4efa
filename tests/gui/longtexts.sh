#!/usr/bin/env bash
# The longest texts the box holds, of many scripts, pasted in a real window: the caret still
# blinks in the box, a run draws each text to its end, and the program prints nothing on
# standard error, neither for the box nor for the frames.
source "$(dirname "$0")/common.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/test installs it)"
start_display

# Each character from another of many blocks, and every assigned BMP code point in order: both
# meet dozens of fallback fonts, and fonts without OpenType tables for some of the scripts.
perl -CS -e '
    my @starts = (0x61, 0x430, 0x3B1, 0x5D0, 0x627, 0x905, 0x985, 0xA05, 0xB05, 0xB85, 0xC05,
        0xD05, 0xD85, 0xE01, 0xE81, 0xF40, 0x1000, 0x10D0, 0x1100, 0x1200, 0x13A0, 0x1401,
        0x16A0, 0x1780, 0x1820, 0x1900, 0x1A00, 0x1B05, 0x1C00, 0x2D30, 0x3041, 0x30A1, 0x4E00,
        0xA000, 0xA500, 0xA840, 0xA882, 0xA90A, 0xAA00, 0xAC00, 0x780, 0x7C0, 0x800, 0x531,
        0x710, 0x2200, 0x2500, 0x2800, 0xA6A0, 0xABC0);
    print chr($starts[$_ % @starts] + $_ % 17) for 0 .. 32766;' >"$WORK/blocks"
perl -CS -e '
    my $n = 0;
    for my $c (0x21 .. 0xFFFD) {
        next if chr($c) =~ /[\p{Cn}\p{Cs}\p{Co}\p{Cc}\p{Zl}\p{Zp}]/;
        print chr($c);
        last if ++$n == 32767;
    }' >"$WORK/bmp"

# Whether the last four pictures in RUNS alternate between two, after at least one before them.
alternating() {
    local n=${#RUNS[@]}
    [ "$n" -ge 5 ] && [ "${RUNS[n - 1]}" = "${RUNS[n - 3]}" ] && [ "${RUNS[n - 2]}" = "${RUNS[n - 4]}" ]
}

# Whether the box blinks: its pictures, taken for 20 s at most, come to alternate between two
# (while the box still settles after the paste, they change otherwise first). Printed: the
# pictures in the order seen, each run of one once.
caret_blinks() {
    RUNS=()
    wait_until 20 box_picture_alternates || true
    echo "${RUNS[*]}"
    alternating
}

# Takes the box's picture, adding it to RUNS unless it is the last one again; then whether the
# pictures alternate.
box_picture_alternates() {
    local now
    now=$(import -window "$WID" -crop "${EDIT_WIDTH}x${EDIT_HEIGHT}+${EDIT_LEFT}+${EDIT_TOP}" +repage rgb:- |
        md5sum | cut -c1-12)
    [ ${#RUNS[@]} -gt 0 ] && [ "${RUNS[-1]}" = "$now" ] || RUNS+=("$now")
    alternating
}

for text in blocks bmp; do
    start_program
    paste_into_box "$WORK/$text"
    xdotool mousemove --window "$WID" 300 300
    seen=$(caret_blinks) || fail "$text: the caret does not blink (pictures seen: $seen)"

    log_captions
    click_in_area 300 200
    wait_for_logged_end 15
    check_clockwise_captions 300 200
    [ ! -s "$WORK/program.log" ] || {
        echo "standard error ($(wc -l <"$WORK/program.log") lines):" >&2
        head -n 5 "$WORK/program.log" >&2
        fail "$text: the program printed on standard error"
    }
    stop_program
done
echo "long texts: ok"
