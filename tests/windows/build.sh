# The Windows build in build-windows/, as the tests read it: made by the windows_deploy test
# (scripts/windows), which every test that reads it requires; besides that each reader holds a
# shared lock on the build while it runs, so that no scripts/windows (another run's, or a hand's)
# rebuilds what it is reading. Sourced after windows-env.sh and work.sh.

windows_build_held() {
    [ -e "$WORK/windows-build.held" ]
}

# Takes the shared lock on the Windows build, waiting for a build that runs, and keeps it until
# the test ends. The lock is held by a process of its own that leaves with the test, since
# what the test starts must not hold it (a Wine server outliving a test would block the next
# build).
hold_windows_build() {
    local lock="$WINDOWS_BUILD_DIR/.lock"
    [ -d "$WINDOWS_BUILD_DIR" ] ||
        fail "no Windows build in $WINDOWS_BUILD_DIR: scripts/windows makes it (the windows_deploy test runs it)"
    flock -o -s "$lock" sh -c ': >"$1"; exec tail -f /dev/null --pid="$2"' sh "$WORK/windows-build.held" "$$" \
        >/dev/null 2>&1 &
    PIDS+=($!)
    wait_until 1800 windows_build_held || fail "the Windows build stayed locked by a build for 30 minutes"
}

# Prints the project's version the Windows build was configured with; returns 1 if it has none.
project_version() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD_DIR/CMakeCache.txt")
    [ -n "$version" ] && echo "$version"
}
