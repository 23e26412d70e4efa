# What the MSI tests read from a package and from what Windows Installer registers under Wine.
# Sourced after wine-window.sh (WORK, WINDOWS_ROOT, WINDOWS_BUILD_DIR, APP_DIR, fail).

UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
PRODUCT_NAME="Вращение текста относительно точки"

# A property of the package $1.
property() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'
}

# The package code: the summary's revision number.
package_code() {
    msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'
}

# Another MSI made by the build's own msi.sh from the unpacked zip's files, as another build
# would make it: msi_build OUTPUT [VERSION].
msi_build() {
    bash "$WINDOWS_ROOT/packaging/windows/msi.sh" "$WINDOWS_BUILD_DIR/windows-release.txt" "$APP_DIR" "$@" \
        >"$WORK/msi-build.log" 2>&1 || fail "msi.sh could not make $1: $(cat "$WORK/msi-build.log")"
}

# A GUID as Windows Installer writes it into key names: each part reversed, the last ones by byte.
squished() {
    local hex out="" i
    hex="$(tr -d '{}-' <<<"$1")"
    out="$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")"
    for ((i = 16; i < 32; i += 2)); do out+="${hex:i+1:1}${hex:i:1}"; done
    echo "$out"
}

# A registry key as reg exports it, in UTF-8; what reg said in $WORK/reg.log.
export_key() {
    rm -f "$WORK/key.reg"
    wine reg export "$1" "$WORK/key.reg" /y >"$WORK/reg.log" 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$WORK/key.reg" | tr -d '\r'
}

# The product codes of ours that Programs and Features lists.
entries() {
    export_key "$UNINSTALL_KEY" | awk -v name="$PRODUCT_NAME" 'BEGIN { RS = "" }
        index($0, "\n\"DisplayName\"=\"" name "\"\n") {
            match($0, /\{[0-9A-F-]+\}/); print substr($0, RSTART, RLENGTH) }'
}

# The folder Programs and Features gives for product $1, as a Windows path.
install_location() {
    export_key "$UNINSTALL_KEY\\$1" | sed -n 's/^"InstallLocation"="\(.*\)"$/\1/p' | sed 's/\\\\/\\/g'
}

# The version after $1 (major.minor.build): another build number.
next_version() {
    echo "${1%.*}.$((${1##*.} + 1))"
}

# msiexec on the package $2 with the option $1 and any properties after; its output in $WORK/msiexec.log.
msiexec() {
    local option="$1" package="$2"
    shift 2
    wine msiexec "$option" "$(winepath -w "$package")" "$@" /qn >"$WORK/msiexec.log" 2>&1
}
