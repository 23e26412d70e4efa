#!/usr/bin/env bash
# Makes the MSI from the laid-out program folder:
#   msi.sh RELEASE STAGE OUTPUT.msi [VERSION]
# RELEASE is the build's windows-release.txt (version, publisher, name, icon); VERSION, when
# given, replaces its version (the tests make a later version's package from the same build).
# Every file of STAGE becomes a component of its own, under the same path below the install
# folder, with a GUID made from that path: the same file keeps its component from one version
# to the next, as Windows Installer requires for upgrades and clean removal. The product code is
# made from the upgrade code and the version in the same way: every build of one version is the
# same product, and only the package code (the summary's revision number) is new each time.
# wixl writes the tables; msi-tables.sh then brings them to what Windows Installer's validation
# asks (short names, file versions, the _Validation table, the summary in the package's code page).
set -euo pipefail

[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 RELEASE STAGE OUTPUT.msi [VERSION]" >&2; exit 2; }
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
die() {
    echo "msi.sh: $*" >&2
    exit 1
}
source "$HERE/release.sh"
source "$HERE/msi-tables.sh"
read_release "$1"
STAGE="$(cd "$2" && pwd)"
OUTPUT="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
VERSION="${4:-$RELEASE_VERSION}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Fixed for good: a later version finds and replaces this one by its upgrade code, and the
# names of product codes and component GUIDs are taken in these namespaces.
UPGRADE_CODE=6EE4F8A6-B6F0-415A-873F-3C303F1FB528
COMPONENT_NAMESPACE=01089c31-06b9-44a2-81a1-0069a3128e17

# Windows Installer compares major.minor.build, each within its own range, and ignores a fourth.
[[ "$VERSION" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] &&
    [ "${BASH_REMATCH[1]}" -le 255 ] && [ "${BASH_REMATCH[2]}" -le 255 ] && [ "${BASH_REMATCH[3]}" -le 65535 ] ||
    die "version $VERSION is not major.minor.build (at most 255.255.65535)"

# A name-based GUID (RFC 4122, version 5: SHA-1 of the namespace's bytes and the name) in the
# upper case and braces Windows Installer writes.
name_guid() {
    perl -MDigest::SHA=sha1 -e '
        (my $namespace = $ARGV[0]) =~ s/[{}-]//g;
        my @b = unpack("C16", sha1(pack("H32", $namespace) . $ARGV[1]));
        $b[6] = ($b[6] & 0x0f) | 0x50;
        $b[8] = ($b[8] & 0x3f) | 0x80;
        printf "{%s}\n", uc join("-", unpack("H8 H4 H4 H4 H12", pack("C16", @b)));' "$1" "$2"
}

# An identifier for a path: letters, digits, underscores and dots only.
identifier() {
    printf '%s_%s' "$1" "$(printf '%s' "$2" | tr -c 'A-Za-z0-9_.' '_')"
}

xml_escape() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"
}

# Directories as nested elements, each file a component with the file as its key. Each file's
# identifier and path go to $WORK/files, for the versions read from them later.
emit_directory() {
    local dir="$1" indent="$2" entry rel
    while IFS= read -r entry; do
        rel="${entry#"$STAGE"/}"
        if [ -d "$entry" ]; then
            printf '%s<Directory Id="%s" Name="%s">\n' "$indent" "$(identifier d "$rel")" \
                "$(xml_escape "$(basename "$entry")")"
            emit_directory "$entry" "$indent  "
            printf '%s</Directory>\n' "$indent"
        else
            printf '%s<Component Id="%s" Guid="%s" Win64="yes">\n' "$indent" "$(identifier c "$rel")" \
                "$(name_guid "$COMPONENT_NAMESPACE" "$rel" | tr -d '{}')"
            printf '%s  <File Id="%s" Name="%s" Source="%s" KeyPath="yes"/>\n' "$indent" \
                "$(identifier f "$rel")" "$(xml_escape "$(basename "$entry")")" "$(xml_escape "stage/$rel")"
            printf '%s</Component>\n' "$indent"
            echo "$(identifier c "$rel")" >>"$WORK/components"
            printf '%s\t%s\n' "$(identifier f "$rel")" "$entry" >>"$WORK/files"
        fi
    done < <(find "$dir" -mindepth 1 -maxdepth 1 | LC_ALL=C sort)
}

: >"$WORK/components"
: >"$WORK/files"
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
    echo '  <Fragment>'
    echo '    <DirectoryRef Id="INSTALLDIR">'
    emit_directory "$STAGE" "      "
    echo '    </DirectoryRef>'
    echo '    <ComponentGroup Id="ProgramFiles">'
    sed 's/.*/      <ComponentRef Id="&"\/>/' "$WORK/components"
    echo '    </ComponentGroup>'
    echo '  </Fragment>'
    echo '</Wix>'
} >"$WORK/files.wxs"

# Identifiers must stay apart after the characters they cannot hold are replaced.
duplicates="$(grep -oE '<(Directory|Component|File) Id="[^"]*"' "$WORK/files.wxs" | sort | uniq -d)"
[ -z "$duplicates" ] || die "paths that share an identifier: $duplicates"

# wixl takes sources by paths relative to where it runs only.
ln -s "$STAGE" "$WORK/stage"
cp "$RELEASE_ICON" "$WORK/text-rotation.ico"

# wixl leaves the database in a Western code page and drops every letter outside it. So the
# Russian texts go in as tokens, the database is switched to Cyrillic (1251), and each token is
# then replaced by its text, which the database stores in that code page. The package summary
# is left as it is here: wixl writes it in UTF-8, and msi-tables.sh recodes it.
TITLE="$RELEASE_TITLE" perl -0 -CSD -MEncode -pe 'BEGIN { open(T, ">:utf8", "'"$WORK/texts"'") or die;
        $title = decode("UTF-8", $ENV{TITLE}) }
    s{\$\(var\.Title\)}{$title}g;
    s{(<Package\b.*?/>)|="([^"]*\P{ASCII}[^"]*)"}{
        defined $1 ? $1 : do { $n++; print T "\@TEXT$n\@\t$2\n"; "=\"\@TEXT$n\@\"" } }gse' \
    "$HERE/text-rotation.wxs" >"$WORK/text-rotation.wxs"
! grep -q "'" "$WORK/texts" || die "a Russian text holds a quote"

rm -f "$OUTPUT"
# From here on in the work folder: msibuild leaves copies of the MSI's icons where it runs.
cd "$WORK"
wixl --arch x64 -D Version="$VERSION" -D Publisher="$RELEASE_PUBLISHER" -D Icon=text-rotation.ico \
    -D UpgradeCode="$UPGRADE_CODE" -D ProductCode="$(name_guid "$UPGRADE_CODE" "$VERSION")" \
    -o "$OUTPUT" text-rotation.wxs files.wxs

printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$WORK/_ForceCodepage.idt"
msibuild "$OUTPUT" -i "$WORK/_ForceCodepage.idt"
# Every field of every table that holds a token, by table and column name.
for table in $(msiinfo tables "$OUTPUT"); do
    [[ "$table" == _* ]] && continue
    table_rows "$OUTPUT" "$table" header | awk -F'\t' -v table="$table" '
        NR == 1 { for (i = 1; i <= NF; i++) column[i] = $i; next }
        { for (i = 1; i <= NF; i++) if ($i ~ /@TEXT[0-9]+@/) print table "\t" column[i] "\t" $i }'
done >"$WORK/fields"
while IFS=$'\t' read -r table column value; do
    text="$value"
    while IFS=$'\t' read -r token russian; do
        text="${text//"$token"/"$russian"}"
    done <"$WORK/texts"
    msibuild "$OUTPUT" -q "UPDATE \`$table\` SET \`$column\` = '$text' WHERE \`$column\` = '$value'"
done <"$WORK/fields"

add_short_names "$OUTPUT"
set_file_versions "$OUTPUT" "$WORK/files"
secure_install_folder "$OUTPUT"
drop_empty_tables "$OUTPUT"
add_validation "$OUTPUT" "$HERE/validation.idt"
recode_summary "$OUTPUT"

for table in $(msiinfo tables "$OUTPUT"); do
    [[ "$table" == _* ]] && continue
    if msiinfo export "$OUTPUT" "$table" | grep -q '@TEXT[0-9]*@'; then
        die "a Russian text was not put back in table $table"
    fi
done
