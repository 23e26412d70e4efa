# The facts the Windows build hands the packaging, read from BUILD_DIR/windows-release.txt (CMake
# writes it; src/app/windows/CMakeLists.txt): RELEASE_VERSION, RELEASE_PUBLISHER, RELEASE_TITLE,
# RELEASE_PROGRAM (the exe) and RELEASE_ICON. Sourced by deploy.sh and msi.sh, which define die.
read_release() {
    local file="$1" key value
    [ -f "$file" ] || die "no $file: the Windows build is not configured (scripts/windows)"
    RELEASE_VERSION="" RELEASE_PUBLISHER="" RELEASE_TITLE="" RELEASE_PROGRAM="" RELEASE_ICON=""
    while IFS='=' read -r key value; do
        case "$key" in
            version) RELEASE_VERSION="$value" ;;
            publisher) RELEASE_PUBLISHER="$value" ;;
            title) RELEASE_TITLE="$value" ;;
            program) RELEASE_PROGRAM="$value" ;;
            icon) RELEASE_ICON="$value" ;;
        esac
    done <"$file"
    for key in VERSION PUBLISHER TITLE PROGRAM ICON; do
        value="RELEASE_$key"
        [ -n "${!value}" ] || die "$file gives no ${key,,}"
    done
}
