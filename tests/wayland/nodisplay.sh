#!/usr/bin/env bash
# With no display to open, the program says which one in one line and exits 1: no abort, no
# core file.
source "$(dirname "$0")/common.sh"
PROGRAM=$(realpath "$PROGRAM")
cd "$WORK"
ulimit -c unlimited 2>/dev/null || true # a crash would leave its core here, where allowed

# Runs the program with the environment $@; checks exit status 1 and the one line $want.
expect_line() {
    local want="$1"
    shift
    local status=0
    env "$@" "$PROGRAM" >"$WORK/out" 2>"$WORK/err" </dev/null || status=$?
    [ "$status" = 1 ] || fail "exit status $status with $*: $(head -c 300 "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "printed on standard output: $(cat "$WORK/out")"
    [ "$(cat "$WORK/err")" = "$want" ] || fail "with $*: '$(cat "$WORK/err")', not '$want'"
    echo "$want"
}

unused="$(unreachable_display)"
expect_line "text-rotation: cannot open display \"$unused\"" DISPLAY="$unused"
expect_line "text-rotation: cannot open display: DISPLAY is not set"
expect_line "text-rotation: cannot open display \"$unused\" or Wayland display \"wayland-absent\"" \
    DISPLAY="$unused" WAYLAND_DISPLAY=wayland-absent
expect_line "text-rotation: cannot open display \"$unused\"" DISPLAY="$unused" QT_QPA_PLATFORM=xcb
expect_line "text-rotation: cannot open Wayland display \"wayland-absent\"" \
    WAYLAND_DISPLAY=wayland-absent QT_QPA_PLATFORM=wayland
cores=$(find "$WORK" -maxdepth 1 -name 'core*' | head -n 3)
[ -z "$cores" ] || fail "core files left: $cores"
echo "nodisplay: ok"
