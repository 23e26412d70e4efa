#!/usr/bin/env bash
# A Wine test that fails ends what it started and removes its files: a test made to fail once
# the program from the zip shows its window under Wine leaves no process (Wine's server and
# programs, X, the window manager), no file in its temporary directory and no folder of Wine's
# server under /tmp.
#   wine_failed.sh DIST_DIR
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/../harness/work.sh"
source "$HERE/common.sh"

cat >"$WORK/made-to-fail.sh" <<SCRIPT
source "$HERE/../windows/wine-window.sh" "\$1"
start_wine_display
unpack_zip
start_wine_program "\$APP_DIR/text-rotation.exe"
echo "wine server: \$(wine_server_dir "\$WINEPREFIX")"
fail "made to fail"
SCRIPT
start_test_in_own_tmp bash "$WORK/made-to-fail.sh" "$1"
check_nothing_left
[ "$TEST_STATUS" = 1 ] && grep -qx 'FAIL: made to fail' "$WORK/test.log" ||
    fail "the test did not fail as made to ($TEST_STATUS): $(tail -n 5 "$WORK/test.log")"
server_dir=$(sed -n 's/^wine server: //p' "$WORK/test.log")
[ -n "$server_dir" ] || fail "the program never showed its window: $(tail -n 5 "$WORK/test.log")"
[ ! -e "$server_dir" ] || fail "Wine's server folder $server_dir is left"
echo "failed Wine test: nothing left"
