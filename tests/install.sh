#!/usr/bin/env bash
# cmake --install lays out the program, its desktop entry, its icon in every size, its metainfo,
# manual pages and documentation. The package built from the same rules is tried by package.sh.
source "$(dirname "$0")/harness/work.sh"
BUILD="$1"

cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
share="$WORK/prefix/share"
[ -x "$WORK/prefix/bin/text-rotation" ] || fail "no executable"
desktop="$share/applications/text-rotation.desktop"
grep -qx 'Name=Вращение текста относительно точки' "$desktop" || fail "desktop entry Name"
grep -qx 'Icon=text-rotation' "$desktop" || fail "desktop entry Icon"
grep -qx 'Exec=text-rotation' "$desktop" || fail "desktop entry Exec"
grep -qx 'StartupWMClass=text-rotation' "$desktop" || fail "desktop entry StartupWMClass"
grep -q '<id>text-rotation</id>' "$share/metainfo/text-rotation.metainfo.xml" || fail "metainfo id"
grep -q '<launchable type="desktop-id">text-rotation.desktop</launchable>' \
    "$share/metainfo/text-rotation.metainfo.xml" || fail "metainfo launchable"

icons="$share/icons/hicolor"
icon="$icons/32x32/apps/text-rotation.png"
[ "$(identify -format '%w %h' "$icon")" = "32 32" ] || fail "icon is not 32 x 32"
[ "$(identify -format '%k' "$icon")" -le 16 ] || fail "icon has more than 16 colours"
cmp -s "$icon" "$(dirname "$0")/../data/text-rotation.png" || fail "32 x 32 icon is not the window's icon"

# Every size shows the window's icon: on white and brought down to 16 x 16, each lies close to
# it (a mirrored picture is about twice as far off).
convert "$icon" -background white -flatten -resize 16x16! "$WORK/reference.png"
differs() {
    convert "$1" -background white -flatten -resize 16x16! "$WORK/candidate.png"
    # compare exits 1 for images that differ at all; the distance decides here.
    { compare -metric RMSE "$WORK/reference.png" "$WORK/candidate.png" null: 2>&1 || true; } |
        sed 's/.*(\(.*\))/\1/' | awk '{ exit !($1 > 0.12) }'
}
for size in 16 22 24 48 64 128 256; do
    png="$icons/${size}x$size/apps/text-rotation.png"
    [ "$(identify -format '%w %h' "$png")" = "$size $size" ] || fail "icon $png is not $size x $size"
    ! differs "$png" || fail "the $size x $size icon is another picture"
done
rsvg-convert -w 64 -h 64 "$icons/scalable/apps/text-rotation.svg" -o "$WORK/svg.png"
! differs "$WORK/svg.png" || fail "the scalable icon is another picture"
convert "$icon" -flop "$WORK/mirrored.png"
differs "$WORK/mirrored.png" || fail "the picture comparison does not tell a mirrored icon apart"

for page in man/man1/text-rotation.1.gz man/ru/man1/text-rotation.1.gz; do
    zcat "$share/$page" | grep -q '^\.SH ' || fail "$page is no manual page"
done
zcat "$share/man/ru/man1/text-rotation.1.gz" | grep -q '^\.SH ОПИСАНИЕ' || fail "Russian manual page"
grep -q '^License: Expat' "$share/doc/text-rotation/copyright" || fail "copyright file"
zcat "$share/doc/text-rotation/changelog.gz" | head -n 1 | grep -q '^text-rotation (1\.0\.0) ' ||
    fail "changelog does not start with this version"
echo "install: ok"
