#!/usr/bin/env bash
# The Debian package as a distribution would take it. Built the packager's way (no tests, no
# Qt Test, no benchmark library); clean for lintian, desktop-file-validate and appstreamcli;
# holding the expected files. Then installed with apt on a minimal Debian 12 made by
# debootstrap from the archive this machine uses, and started from there for one run.
#   package.sh SOURCE_DIR BUILD_DIR
# The minimal system and the downloaded packages are kept in the tests' cache
# (scripts/test-cache.sh), so only the first run downloads much.
# The test is the first process of namespaces of its own, with a /tmp of its own that holds its
# work, its X display :0 and the minimal system it installs in: nothing outlives it however it
# ends, even by SIGKILL, and runs beside it never meet it.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
[ "$(id -u)" -eq 0 ] || {
    echo "FAIL: needs root for namespaces, mounts and the minimal system (CI runs it as root)" >&2
    exit 1
}
source "$HERE/namespaces.sh"
own_namespaces "$@"
source "$HERE/../../scripts/test-cache.sh"
CACHE="$TEXT_ROTATION_TEST_CACHE"
mkdir -p "$CACHE/archives/partial" "$CACHE/lists/partial"
private_tmp "$1" "$2" "$CACHE"
SOURCE="$1"
PACKAGER_BUILD="$2/packager-build"
source "$HERE/../gui/common.sh" "$HERE/in-system.sh"
source "$HERE/archive.sh"
source "$HERE/system.sh"
STARTED=$SECONDS
DISPLAY_NUMBER=0
WINDOW_BY_CLASS=1

# The work and the minimal system go with this namespace's /tmp, whatever the cleanup does.
show_program_output() {
    if [ "$CLEANUP_STATUS" -ne 0 ] && [ -s "$WORK/program.log" ]; then
        echo "--- the program's output:" >&2
        cat "$WORK/program.log" >&2
    fi
}
CLEANUP_HOOKS+=(show_program_output)

stage() { printf '== %s (%d s)\n' "$1" $((SECONDS - STARTED)); }

# Runs the command after -- and, if it fails, shows the end of its log and fails with $1.
logged() {
    local what="$1" log="$WORK/$2.log"
    shift 3
    "$@" >"$log" 2>&1 || {
        tail -n 40 "$log" >&2
        fail "$what"
    }
}

stage "packager's build: BUILD_TESTING=OFF, without Qt Test and the benchmark library"
logged "configure with BUILD_TESTING=OFF failed" configure -- \
    cmake -S "$SOURCE" -B "$PACKAGER_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
logged "build with BUILD_TESTING=OFF failed" build -- cmake --build "$PACKAGER_BUILD" --parallel "$(nproc)"
logged "cpack failed" cpack -- cpack --config "$PACKAGER_BUILD/CPackConfig.cmake" -B "$WORK/pkg"
debs=("$WORK"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
DEB="${debs[0]}"
[ "$(basename "$DEB")" = "text-rotation_$(dpkg-deb -f "$DEB" Version)_$(dpkg --print-architecture).deb" ] ||
    fail "package file name $(basename "$DEB")"

stage "lintian"
lintian --display-info --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || {
    cat "$WORK/lintian.log" >&2
    fail "lintian reports errors or warnings"
}
grep -v '^running with root privileges' "$WORK/lintian.log" || true
! grep -q '^[EW]: ' "$WORK/lintian.log" || fail "lintian reports errors or warnings"

dpkg-deb -x "$DEB" "$WORK/tree"
stage "desktop-file-validate"
desktop_out=$(desktop-file-validate "$WORK/tree/usr/share/applications/text-rotation.desktop" 2>&1) ||
    fail "desktop-file-validate: $desktop_out"
[ -z "$desktop_out" ] || fail "desktop-file-validate: $desktop_out"

stage "appstreamcli validate-tree"
# --no-net: the screenshot's address is checked for form, not fetched.
appstreamcli validate-tree --no-net "$WORK/tree" >"$WORK/appstream.log" 2>&1 || true
cat "$WORK/appstream.log"
grep -q 'text-rotation.metainfo.xml' "$WORK/appstream.log" || fail "appstreamcli found no metainfo"
! grep -q '^ *E: ' "$WORK/appstream.log" || fail "appstreamcli reports errors"

stage "dpkg -c"
expected="-rwxr-xr-x ./usr/bin/text-rotation
-rw-r--r-- ./usr/share/applications/text-rotation.desktop
-rw-r--r-- ./usr/share/doc/text-rotation/changelog.gz
-rw-r--r-- ./usr/share/doc/text-rotation/copyright
$(for s in 16 22 24 32 48 64 128 256; do echo "-rw-r--r-- ./usr/share/icons/hicolor/${s}x$s/apps/text-rotation.png"; done)
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/text-rotation.svg
-rw-r--r-- ./usr/share/man/man1/text-rotation.1.gz
-rw-r--r-- ./usr/share/man/ru/man1/text-rotation.1.gz
-rw-r--r-- ./usr/share/metainfo/text-rotation.metainfo.xml"
actual=$(dpkg -c "$DEB" | awk '$1 !~ /^d/ { print $1, $6 }' | sort -k2)
diff <(sort -k2 <<<"$expected") <(echo "$actual") >&2 || fail "the package's files differ from the expected ones"
! dpkg -c "$DEB" | awk '{ print $2 }' | grep -v -x 'root/root' | grep -q . || fail "files not owned by root"
file "$WORK/tree/usr/bin/text-rotation" | grep -q ', stripped' || fail "the binary is not stripped"

depends=$(dpkg-deb -f "$DEB" Depends)
recommends=$(dpkg-deb -f "$DEB" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
# Versions from shlibdeps for the C and C++ run-time, beside what it cannot see.
for dep in 'libc6 (>= 2.3' 'libstdc++6 (>= ' 'libgcc-s1 (>= ' 'libqt6widgets6 (>= 6.' 'qt6-qpa-plugins' \
    'fonts-liberation2' 'qt6-translations-l10n'; do
    grep -q -F "$dep" <<<"$depends" || fail "Depends lacks '$dep'"
done
for rec in qt6-wayland fonts-noto-core fonts-noto-cjk; do
    grep -q -w -F "$rec" <<<"$recommends" || fail "Recommends lacks $rec"
done

stage "minimal Debian 12"
[ -n "$(host_sources)" ] || fail "this machine's apt sources name no Debian 12 (bookworm) archive"
MIRROR=$(host_sources | awk '$2 == "bookworm" { print $1; exit }')
[ -n "$MIRROR" ] || fail "this machine's apt sources have no bookworm suite"
run_online wget -q -T 20 -t 2 -O /dev/null "$MIRROR/dists/bookworm/InRelease" ||
    fail "the Debian archive $MIRROR cannot be reached; the package test needs it"

(
    flock -w 1500 9 || fail "$CACHE/lock stayed taken for 25 minutes"
    ensure_base
) 9>"$CACHE/lock"
ROOTFS="$WORK/system"
make_system "$ROOTFS"
cp "$DEB" "$ROOTFS/tmp/"

# The package lists and downloads are shared: one run at a time changes them. Only the fetching
# has the network; the install, and with it every maintainer script, runs offline.
(
    flock -w 1500 9 || fail "$CACHE/lock stayed taken for 25 minutes"
    logged "apt-get update in the minimal system failed: the Debian archive $MIRROR cannot be reached" update -- \
        in_system --online "apt-get update -q"
    logged "apt-get could not fetch what the package needs" download -- in_system --online \
        "cd /tmp && apt-get install -y -q --no-install-recommends --download-only ./$(basename "$DEB")"
    logged "apt-get install of the package in the minimal system failed" install -- \
        in_system "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$DEB")"
) 9>"$CACHE/lock"
echo "installed with $(grep -c '^Setting up ' "$WORK/install.log") packages set up"
in_system "dpkg-query -W -f '\${Status}' text-rotation" | grep -q 'install ok installed' ||
    fail "text-rotation is not installed in the minimal system"
if in_system "dpkg-query -W -f '\${Status}' qt6-wayland 2>/dev/null" | grep -q 'ok installed'; then
    fail "a recommended package was installed"
fi

stage "what a command in the minimal system is given"
in_system 'exec sleep 30' &
PIDS+=($!)
given=$(wait_for_process sleep)
check_given "apt's offline sandbox" "$given" ""
kill "${PIDS[-1]}"

stage "one run in the minimal system"
start_display
start_program "$ROOTFS"
PROGRAM_PID=$(wait_for_process text-rotation)
check_given "the program's sandbox" "$PROGRAM_PID" X0
# Letters the keyboard has: xdotool types others by remapping keys, and the program in the
# minimal system now and then loses some of those (the window tests cover Cyrillic text).
type_into_box "Hello"
log_captions
click_in_area 100 50
wait_for_logged_end 8
check_clockwise_captions 100 50
# The last frame's text, right of and below the pivot, drawn with the fonts the package pulls in.
wait_for_last_frame "$WORK/after.png" 100 50
# The faces the window and the drawing ask for are there, not a fallback.
for face in LiberationMono-Regular.ttf LiberationSans-Regular.ttf; do
    grep -q "/liberation2/$face\$" "/proc/$PROGRAM_PID/maps" || fail "the program has not loaded $face"
done

xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS after close"
stage "done"
echo "package: ok"
