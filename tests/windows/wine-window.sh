# Helpers for the tests of the Windows program as it ships, in real windows under Wine: the
# display, window and caption helpers of tests/gui on an Xvfb with openbox of the test's own,
# a private Wine prefix ended with `wineserver -k`, and the program from the unpacked zip.
# Sourced by each test; $1 of the test is the directory the zip and the MSI are in.
DIST="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../gui/common.sh" "$DIST"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/windows-env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
hold_windows_build

ZIP="$(compgen -G "$DIST/text-rotation-*-win64.zip" | head -n 1 || true)"
MSI="$(compgen -G "$DIST/text-rotation-*-win64.msi" | head -n 1 || true)"
[ -f "$ZIP" ] && [ -f "$MSI" ] ||
    fail "no zip and MSI in $DIST: scripts/windows makes them (the windows_deploy test runs it)"


# The display, with a Russian keyboard set before Wine starts: Wine reads the layout once, and
# types what its keys say (xdotool's remapped keys reach it as other letters).
# Wine's home and its menu builder are kept from the user's: no desktop entries or icons of
# the test's installs land in the real home.
start_wine_display() {
    export HOME="$WORK/home"
    mkdir -p "$HOME"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
    start_display
    setxkbmap -layout ru || fail "setxkbmap could not set the Russian layout"
    new_wineprefix "$WORK/wineprefix"
}

# Unpacks the zip into a folder whose path has spaces and Cyrillic letters, as "anywhere" may,
# and sets APP_DIR to the program's folder in it.
unpack_zip() {
    mkdir -p "$WORK/Мои программы"
    (cd "$WORK/Мои программы" && cmake -E tar xf "$ZIP") || fail "could not unpack $ZIP"
    APP_DIR="$WORK/Мои программы/$(basename "$ZIP" .zip)"
    [ -f "$APP_DIR/text-rotation.exe" ] || fail "no text-rotation.exe at the top of the zip's folder"
}

# Starts the Windows program $1 (a Unix path; extra arguments go to it) and sets APP_PID and WID.
# Its output goes to $WORK/program.log. A program without a console would send Qt's messages
# where no one reads them: they are sent to its stderr instead (Wine hands WINEQT_* on as QT_*),
# and what it writes to the debugger's log is shown too.
start_wine_program() {
    local exe="$1"
    shift
    WINEQT_FORCE_STDERR_LOGGING=1 WINEDEBUG=warn+debugstr wine "$exe" "$@" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    wait_for_main_window --pid "$APP_PID" --name .
}

# The text that OCR reads in the W x H region at X, Y of the PNG $1 (client coordinates),
# enlarged and set in a white margin first: it misreads 8-point texts and letters at an edge.
read_text() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -resize 300% -colorspace Gray \
        -bordercolor white -border 20 "$WORK/ocr.png"
    tesseract "$WORK/ocr.png" - -l rus --psm 6 2>/dev/null
}

# Whether OCR reads, in the region X Y W H ($2 to $5) of window $1 as it shows now, every phrase
# after those; sets TEXT_READ to what it read. A region of "all" is the whole window.
window_reads() {
    local window="$1" x="$2" y="$3" w="$4" h="$5" phrase
    shift 5
    [ "$x" = all ] && { x=0; y=0; read -r w h <<<"$(window_size "$window")"; }
    import -window "$window" "$WORK/read.png" 2>/dev/null || return 1
    TEXT_READ=$(read_text "$WORK/read.png" "$x" "$y" "$w" "$h")
    for phrase in "$@"; do
        grep -qF -- "$phrase" <<<"$TEXT_READ" || return 1
    done
}

# Waits up to 30 s for window $2 to show, as OCR reads it, the phrases given after the region
# (window_reads' arguments); fails the test otherwise, saying $1 and what it read.
wait_for_text() {
    local what="$1"
    shift
    TEXT_READ=""
    wait_until 30 window_reads "$@" || fail "$what: «${*:6}» not all in what it shows: $TEXT_READ"
}

# Fails unless the text read from a region holds every phrase given; says what it read.
expect_text() {
    local what="$1" text="$2"
    shift 2
    local phrase
    for phrase in "$@"; do
        grep -qF -- "$phrase" <<<"$text" || fail "$what: «$phrase» not in what it shows: $text"
    done
}

# The program's own lines in its log: everything but Wine's notices (the missing 32-bit Wine,
# Wine's unimplemented-function and error traces), with the debugger's log lines kept; the
# line ends a Windows program writes are taken as Unix ones.
program_output() {
    tr -d '\r' <"$WORK/program.log" | grep -v -E -e '^it looks like wine32 is missing, you should install it\.$' \
        -e '^multiarch needs to be enabled first\.  as root, please$' \
        -e '^execute "dpkg --add-architecture i386 && apt-get update &&$' \
        -e '^apt-get install wine32:i386"$' \
        -e '^[0-9a-f]{4}:(fixme|err):[a-z0-9_]+:' || true
}
