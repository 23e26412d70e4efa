#!/usr/bin/env bash
# The release executable carries Debian's hardening: PIE, full RELRO with BIND_NOW, the strong
# stack protector and _FORTIFY_SOURCE=2.
#   hardening.sh EXECUTABLE COMPILE_COMMANDS_JSON
set -euo pipefail
BIN="$1"
COMMANDS="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

header=$(readelf -h "$BIN")
grep -qE 'Type:[[:space:]]+DYN' <<<"$header" || fail "not position-independent"
segments=$(readelf -lW "$BIN")
grep -q 'GNU_RELRO' <<<"$segments" || fail "no RELRO segment"
dynamic=$(readelf -dW "$BIN")
grep -qE '\(FLAGS\)[[:space:]]+.*BIND_NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -qE '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "not linked as PIE"
switches=$(readelf -p .GCC.command.line "$BIN" 2>/dev/null || true)
[ -n "$switches" ] || fail "no recorded compiler switches"
grep -q -- '-fstack-protector-strong' <<<"$switches" || fail "not built with -fstack-protector-strong"
grep -- '-std=' <<<"$switches" | grep -qv -- '-fstack-protector-strong' &&
    fail "a unit built without -fstack-protector-strong"
symbols=$(nm -D "$BIN")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "stack protector not in use"
# The binary records no macros, and fortified calls appear only where the compiler cannot
# prove a size: so _FORTIFY_SOURCE is read from the commands that built our sources.
units=$(grep -c '"command":' "$COMMANDS")
fortified=$(grep '"command":' "$COMMANDS" | grep -c -- '-D_FORTIFY_SOURCE=2' || true)
[ "$units" -gt 0 ] && [ "$fortified" = "$units" ] || fail "_FORTIFY_SOURCE=2 in $fortified of $units units"
echo "hardening: ok"
