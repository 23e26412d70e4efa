#!/usr/bin/env bash
# Lays out the Windows program as it ships, signs it when a key is given, and packs it twice:
#   deploy.sh BUILD_DIR QT_PREFIX OUT_DIR
# OUT_DIR/text-rotation-VERSION-win64/ holds the exe, every DLL it loads that Windows itself
# lacks (found by reading the imports), Qt's platform plugin and style, Qt's Russian texts with
# the qt.conf that points Qt at them, and the licence texts of all of it. That folder is zipped
# as it is (unpack anywhere and run) and put into an MSI by msi.sh. The version, the publisher
# and where the exe and its icon are come from the build (BUILD_DIR/windows-release.txt); the
# mingw triplet and runtime from scripts/windows-env.sh; signing is sign.sh's.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR QT_PREFIX OUT_DIR" >&2; exit 2; }
BUILD_DIR="$(cd "$1" && pwd)"
QT_PREFIX="$(cd "$2" && pwd)"
mkdir -p "$3"
OUT_DIR="$(cd "$3" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
source "$ROOT/scripts/windows-env.sh"
source "$HERE/release.sh"
source "$HERE/sign.sh"
OBJDUMP=$MINGW_TRIPLET-objdump
STRIP=$MINGW_TRIPLET-strip
# The Russian catalogue of Qt's own texts, from the Qt the program is built with.
QT_RUSSIAN="$QT_PREFIX/translations/qtbase_ru.qm"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

die() {
    echo "deploy.sh: $*" >&2
    exit 1
}

for tool in "$OBJDUMP" "$STRIP" wixl cmake; do
    command -v "$tool" >/dev/null || die "$tool is missing (scripts/windows installs it)"
done
[ -f "$QT_RUSSIAN" ] || die "$QT_RUSSIAN is missing (scripts/windows copies Qt's translations there)"
for licence in LGPL-3 GPL-3; do
    [ -f "/usr/share/common-licenses/$licence" ] || die "/usr/share/common-licenses/$licence is missing"
done

read_release "$BUILD_DIR/windows-release.txt"
[ -f "$RELEASE_PROGRAM" ] || die "no $RELEASE_PROGRAM: build the program first"
[ -f "$RELEASE_ICON" ] || die "no $RELEASE_ICON: build the program first"
NAME="text-rotation-$RELEASE_VERSION-win64"
STAGE="$OUT_DIR/$NAME"
signing_start "$RELEASE_TITLE" "$WORK"

# Where a DLL named in an import table may come from: Qt, then mingw's runtime.
read -r -a LIBRARY_DIRS <<<"$QT_PREFIX/bin $MINGW_RUNTIME_DIRS"

imports() {
    "$OBJDUMP" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# Windows' own DLLs are those mingw has an import library for, and the API sets.
is_system_dll() {
    local lower="${1,,}"
    [[ "$lower" == api-ms-win-* ]] || [ -f "/usr/$MINGW_TRIPLET/lib/lib${lower%.dll}.a" ]
}

rm -rf "$STAGE"
mkdir -p "$STAGE/platforms" "$STAGE/styles" "$STAGE/translations" "$STAGE/licenses"
cp "$RELEASE_PROGRAM" "$STAGE/text-rotation.exe"
cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$STAGE/platforms/"
cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$STAGE/styles/"

# Every DLL the staged files import, and theirs in turn, next to the exe.
pending=("$STAGE/text-rotation.exe" "$STAGE/platforms/qwindows.dll" "$STAGE/styles/qwindowsvistastyle.dll")
while [ ${#pending[@]} -gt 0 ]; do
    file="${pending[0]}"
    pending=("${pending[@]:1}")
    while IFS= read -r dll; do
        [ -e "$STAGE/$dll" ] && continue
        source=""
        for dir in "${LIBRARY_DIRS[@]}"; do
            [ -f "$dir/$dll" ] && { source="$dir/$dll"; break; }
        done
        if [ -z "$source" ]; then
            is_system_dll "$dll" || die "$(basename "$file") imports $dll, found neither here nor in Windows"
            continue
        fi
        cp "$source" "$STAGE/$dll"
        pending+=("$STAGE/$dll")
    done < <(imports "$file")
done

# Debug information and symbol tables stay in the build tree. What the loader needs, the PE
# flags (ASLR, DEP) and the relocations ASLR moves a DLL by, must come through unchanged.
loader_view() {
    "$OBJDUMP" -p "$1" | grep -A8 '^DllCharacteristics'
    "$OBJDUMP" -h "$1" | awk '$2 ~ /^\./ && $2 !~ /^\.debug/ { print $2, $3 }'
}
mapfile -t BINARIES < <(find "$STAGE" -name '*.exe' -o -name '*.dll' | LC_ALL=C sort)
for binary in "${BINARIES[@]}"; do
    before="$(loader_view "$binary")"
    "$STRIP" --strip-all "$binary"
    [ "$before" = "$(loader_view "$binary")" ] || die "stripping changed what the loader reads in $binary"
done
# Signed as they ship, so that the zip and the MSI carry the same signed files.
sign_files "${BINARIES[@]}"

cp "$QT_RUSSIAN" "$STAGE/translations/qtbase_ru.qm"

# Text files with Windows line ends, so that any editor shows them as written.
crlf() {
    sed 's/\r$//; s/$/\r/' "$1" >"$2"
}
crlf "$ROOT/LICENSE" "$STAGE/LICENSE.txt"
crlf /usr/share/common-licenses/LGPL-3 "$STAGE/licenses/LGPL-3.0.txt"
crlf /usr/share/common-licenses/GPL-3 "$STAGE/licenses/GPL-3.0.txt"
for text in "$HERE"/licenses/*.txt; do
    crlf "$text" "$STAGE/licenses/$(basename "$text")"
done
# qt.conf too: Qt reads either, Notepad shows both.
crlf "$HERE/qt.conf" "$STAGE/qt.conf"

rm -f "$OUT_DIR/$NAME.zip"
(cd "$OUT_DIR" && find "$NAME" -type f | LC_ALL=C sort >"$OUT_DIR/$NAME.files" &&
    cmake -E tar cf "$NAME.zip" --format=zip --files-from="$NAME.files")
rm -f "$OUT_DIR/$NAME.files"

bash "$HERE/msi.sh" "$BUILD_DIR/windows-release.txt" "$STAGE" "$OUT_DIR/$NAME.msi"
sign_files "$OUT_DIR/$NAME.msi"

echo "deploy.sh: $OUT_DIR/$NAME.zip ($(stat -c %s "$OUT_DIR/$NAME.zip") bytes)," \
     "$OUT_DIR/$NAME.msi ($(stat -c %s "$OUT_DIR/$NAME.msi") bytes)"
