#!/usr/bin/env bash
# CPU of the idle program in a real window with the longest text of each kind in the box, the
# box focused and its caret blinking, beside the target of under 1 % of a core.
#   idle.sh PROGRAM
source "$(dirname "$0")/common.sh" "$1"
command -v xclip >/dev/null || fail "xclip is missing (scripts/bench installs it)"
SECONDS_IDLE=10
start_display

# 32,767 UTF-16 units of each kind (fewer characters where they lie outside the BMP).
make_texts() {
    perl -CS -e '
        srand(1);
        sub out { my ($name, $text) = @_; open(my $f, ">:utf8", "$ENV{WORK}/$name") or die;
                  print $f $text; }
        sub cut { my $t = shift; my $units = 0; my $r = "";
                  for my $c (split //, $t) { my $u = ord($c) > 0xFFFF ? 2 : 1;
                      last if $units + $u > 32767; $units += $u; $r .= $c; } $r }
        sub many { my ($n, $f) = @_; join "", map { $f->($_) } 0 .. $n - 1 }
        out("latin", "a" x 32767);
        out("arabic", cut("مرحبا بالعالم " x 3000));
        out("cjk", cut(many(32767, sub { chr(0x4E00 + ($_[0] * 7919) % 20000) })));
        out("marks", "a" . many(32766, sub { chr((0x301, 0x323, 0x30A)[int rand 3]) }));
        out("tibetan", cut("\x{F40}\x{F90}\x{FB1}\x{FB2}\x{F71}\x{F72}\x{F0B}" x 5000));
        my @starts = (0x61, 0x430, 0x3B1, 0x5D0, 0x627, 0x905, 0x985, 0xA05, 0xB05, 0xB85,
            0xC05, 0xD05, 0xD85, 0xE01, 0xE81, 0xF40, 0x1000, 0x10D0, 0x1100, 0x1200, 0x13A0,
            0x1401, 0x16A0, 0x1780, 0x1820, 0x1900, 0x1A00, 0x1B05, 0x1C00, 0x2D30, 0x3041,
            0x30A1, 0x4E00, 0xA000, 0xA500, 0xA840, 0xA882, 0xA90A, 0xAA00, 0xAC00, 0x780, 0x7C0,
            0x800, 0x531, 0x710, 0x2200, 0x2500, 0x2800, 0xA6A0, 0xABC0);
        out("blocks", many(32767, sub { chr($starts[$_[0] % @starts] + $_[0] % 17) }));
        my $bmp = ""; for my $c (0x21 .. 0xFFFD) {
            next if chr($c) =~ /[\p{Cn}\p{Cs}\p{Co}\p{Cc}\p{Zl}\p{Zp}]/; $bmp .= chr($c); }
        out("bmp", cut($bmp));
        sub drawn { my $c; do { $c = chr(0x10000 * int(rand 4) + int(rand 0x10000)) }
                    until $c =~ /\p{Assigned}/ && $c !~ /[\p{Cs}\p{Co}\p{Cc}\p{Zl}\p{Zp}]/; $c }
        out("planes", cut(many(20000, \&drawn)));
        out("bidi", cut("(abc [שלום] 1234567890) {مرحبا ١٢٣٤٥} " x 1200));
    '
}

# Waits until the paste's own work, the text's layout ahead of a run included, is over: a
# second in which the process used less than a tenth of a core. Fails after a minute: an idle
# figure measured while the program is still busy would mean nothing.
wait_quiet() {
    local before
    for _ in $(seq 60); do
        before=$(cpu_ms "$APP_PID")
        sleep 1
        awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { exit !(b - a < 100) }' && return 0
    done
    fail "$1: the program was still busy a minute after the paste"
}

# Pastes the text into the focused box of a new program and prints its idle CPU in ms.
idle_cpu() {
    local before
    start_program
    paste_into_box "$WORK/$1"
    # The pointer rests in the picture, away from the box.
    xdotool mousemove --window "$WID" 300 300
    wait_quiet "$1"
    before=$(cpu_ms "$APP_PID")
    sleep "$SECONDS_IDLE"
    awk -v a="$before" -v b="$(cpu_ms "$APP_PID")" 'BEGIN { printf "%.1f\n", b - a }'
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
}

export WORK
make_texts
printf "%-34s %14s %10s %8s\n" "idle, caret blinking (text)" "CPU ms/${SECONDS_IDLE} s" "% core" "target"
met=1
for text in latin arabic cjk marks tibetan blocks bmp planes bidi; do
    ms=$(idle_cpu "$text")
    percent=$(awk -v ms="$ms" -v s="$SECONDS_IDLE" 'BEGIN { printf "%.2f", ms / (10 * s) }')
    printf "%-34s %14s %10s %8s\n" "$text" "$ms" "$percent" "< 1"
    awk -v p="$percent" 'BEGIN { exit !(p < 1) }' || met=0
done
echo "targets: $([ "$met" = 1 ] && echo met || echo MISSED)"
[ "$met" = 1 ]
