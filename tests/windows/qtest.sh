#!/usr/bin/env bash
# The Windows build's Qt Test binaries, run under Wine on the windows platform: on an Xvfb
# display of the test's own with openbox, in a private WINEPREFIX ended with wineserver -k.
# The build is windows_deploy's (tests/windows/build.sh).
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The window helpers' program is Wine itself, which starts each test binary.
source "$HERE/../gui/common.sh" wine
source "$HERE/../../scripts/windows-env.sh"
source "$HERE/build.sh"
source "$HERE/wine.sh"

command -v wine >/dev/null || fail "wine is not installed (scripts/windows installs it)"
hold_windows_build
[ -f "$WINDOWS_BUILD_DIR/CTestTestfile.cmake" ] || fail "no Qt Test binaries in $WINDOWS_BUILD_DIR (scripts/windows)"
start_display
new_wineprefix "$WORK/wine"
# One at a time: the windows share one display, and a test's window takes the focus.
ctest --test-dir "$WINDOWS_BUILD_DIR" --output-on-failure ||
    fail "a Qt Test binary failed under Wine (above)"
