#!/usr/bin/env bash
# cmake --install lays out the program, its desktop entry and icon; cpack makes a .deb that
# depends on what the program needs at run time.
set -euo pipefail
BUILD="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
[ -x "$WORK/prefix/bin/text-rotation" ] || fail "no executable"
desktop="$WORK/prefix/share/applications/text-rotation.desktop"
grep -qx 'Name=Вращение текста относительно точки' "$desktop" || fail "desktop entry Name"
grep -qx 'Icon=text-rotation' "$desktop" || fail "desktop entry Icon"
grep -qx 'Exec=text-rotation' "$desktop" || fail "desktop entry Exec"
icon="$WORK/prefix/share/icons/hicolor/32x32/apps/text-rotation.png"
[ "$(identify -format '%w %h' "$icon")" = "32 32" ] || fail "icon is not 32 x 32"
[ "$(identify -format '%k' "$icon")" -le 16 ] || fail "icon has more than 16 colours"

(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >/dev/null)
deb=$(ls "$WORK"/pkg/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for pkg in libqt6widgets6 qt6-qpa-plugins fonts-liberation2; do
    grep -q "$pkg" <<<"$depends" || fail "package does not depend on $pkg: $depends"
done
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/text-rotation$' <<<"$contents" || fail "package lacks the executable"
grep -q 'share/applications/text-rotation.desktop$' <<<"$contents" || fail "package lacks the desktop entry"
echo "install: ok"
