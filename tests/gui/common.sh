# Helpers for the real-window tests: a private Xvfb display with openbox, the program in it,
# and pixel reads from screenshots. Sourced by each test; $1 of the test is the program.
set -euo pipefail

PROGRAM="$1"
WORK="$(mktemp -d)"
PIDS=()

cleanup() {
    local status=$?
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Gives the Russian letters keys of their own, on keys that carry no symbol or only a multimedia
# one. xdotool types a letter the keyboard lacks by remapping a key for it, and the program,
# started before, can miss the keys typed right after such a remap. xdotool looks letters up as
# Unicode keysyms, so that is how they are bound.
add_russian_keys() {
    local lower=() c i
    for c in $(seq $((0x430)) $((0x44f))) $((0x451)); do lower+=("$c"); done
    local free=()
    mapfile -t free < <(xmodmap -pke | awk '{ used = 0
        for (i = 4; i <= NF; i++) if ($i != "NoSymbol" && $i !~ /^XF86/) used = 1
        if (!used) print $2 }')
    [ ${#free[@]} -ge ${#lower[@]} ] || fail "only ${#free[@]} free keys for the Russian letters"
    local rules=()
    for i in "${!lower[@]}"; do
        c=${lower[i]}
        # Upper case is 0x20 below, but for ё (0x451), whose capital is 0x401.
        rules+=(-e "$(printf 'keycode %s = U%04X U%04X' "${free[i]}" "$c" $((c == 0x451 ? 0x401 : c - 0x20)))")
    done
    xmodmap "${rules[@]}" || fail "xmodmap could not add the Russian letters"
}

# Starts Xvfb and openbox; with --no-window-manager, a bare X server alone. The display is a free
# one of 100-499, or DISPLAY_NUMBER where the test has a /tmp and a network namespace of its own.
start_display() {
    local n=${DISPLAY_NUMBER:-}
    if [ -z "$n" ]; then
        for n in $(seq $((100 + $$ % 300)) 499); do
            [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
        done
    fi
    # -noreset: the keys added below would go with a reset when the last client leaves.
    Xvfb ":$n" -screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
    add_russian_keys
    if [ "${1:-}" = --no-window-manager ]; then
        NO_WINDOW_MANAGER=1
        return 0
    fi
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "openbox did not start"
}

# A private session bus and accessibility bus under the test's own display, and the program's
# accessibility bridge on for what start_program starts from now on: what a screen reader reads
# is then there to check (tests/gui/accessible.py reads it). Everything runtime-related stays in
# the test's own directory.
start_accessibility_bus() {
    export XDG_RUNTIME_DIR="$WORK"
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" 4>"$WORK/bus.pid" ||
        fail "the private session bus did not start"
    PIDS+=("$(cat "$WORK/bus.pid")")
    DBUS_SESSION_BUS_ADDRESS="$(cat "$WORK/bus.address")"
    export DBUS_SESSION_BUS_ADDRESS
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "the private session bus gave no address"

    local launcher=/usr/libexec/at-spi-bus-launcher a11y_address=""
    [ -x "$launcher" ] || fail "$launcher is missing (at-spi2-core)"
    "$launcher" --launch-immediately >"$WORK/at-spi.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 100); do
        a11y_address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ' || true)
        [ -n "$a11y_address" ] && break
        sleep 0.05
    done
    [ -n "$a11y_address" ] || fail "the accessibility bus did not start: $(cat "$WORK/at-spi.log")"
    # The registry is started on demand by the accessibility bus; asking for it starts it now.
    dbus-send --bus="$a11y_address" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
        org.freedesktop.DBus.Peer.Ping >/dev/null 2>"$WORK/registry.log" ||
        fail "at-spi2-registryd did not answer: $(cat "$WORK/registry.log" "$WORK/at-spi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

# Starts the program (extra arguments go to it) and sets APP_PID and WID. With LAUNCHER set
# (a command and its arguments), the program is started through it; then, or with
# WINDOW_BY_CLASS set (a program in a PID namespace of its own gives its window a process id of
# that namespace), the window is looked for by its class name instead of its process.
start_program() {
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK" ${LAUNCHER:-} "$PROGRAM" "$@" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    local search=(--pid "$APP_PID")
    [ -n "${LAUNCHER:-}${WINDOW_BY_CLASS:-}" ] && search=(--classname text-rotation)
    WID=""
    for _ in $(seq 400); do
        WID=$(xdotool search --onlyvisible "${search[@]}" 2>/dev/null | head -n 1 || true)
        [ -n "$WID" ] && break
        sleep 0.05
    done
    [ -n "$WID" ] || fail "the program mapped no window"
    # Mapped is not yet painted and focused (nothing focuses it without a window manager).
    for _ in $(seq 100); do
        [ -n "${NO_WINDOW_MANAGER:-}" ] && break
        [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$WID" ] && break
        sleep 0.05
    done
    sleep 0.3
}

# The value of an X property of the main window, as xprop prints it.
window_property() {
    xprop -id "$WID" "$1"
}

window_title() {
    xprop -id "$WID" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# Waits up to 5 s for the title bar to read $1; fails the test otherwise, saying $2 if given.
wait_for_title() {
    for _ in $(seq 100); do
        [ "$(window_title)" = "$1" ] && return 0
        sleep 0.05
    done
    fail "${2:+$2: }title '$(window_title)', not '$1'"
}

# Logs every caption the window shows from now on into $WORK/captions.log, each line led by
# its time in ns.
log_captions() {
    stdbuf -oL xprop -spy -id "$WID" -notype _NET_WM_NAME | while IFS= read -r line; do
        printf '%s %s\n' "$(date +%s%N)" "$line"
    done >"$WORK/captions.log" &
    PIDS+=($!)
    sleep 0.3
}

# Waits up to $1 s for the log to hold a run's last caption, and a little more for the end.
wait_for_logged_end() {
    for _ in $(seq $(($1 * 10))); do
        grep -q '| 0 градусов' "$WORK/captions.log" && break
        sleep 0.1
    done
    sleep 0.3
}

# Fails the test unless the captions logged are the 37 of a clockwise run about ($1, $2).
check_clockwise_captions() {
    grep -o '"X: .*"' "$WORK/captions.log" | tr -d '"' >"$WORK/titles"
    diff <(for d in $(seq 360 -10 0); do echo "X: $1; Y: $2 | $d градусов"; done) "$WORK/titles" >&2 ||
        fail "captions differ from the 37 of a clockwise run about ($1, $2)"
}

# Screenshot of the client area into $1 (PNG).
screenshot() {
    import -window "$WID" "$1"
}

# Pixels of the drawing area (client y offset 41) as "x y r g b" lines, for the region
# W x H at X, Y of the drawing area.
area_pixels() {
    local shot="$1" x="$2" y="$3" w="$4" h="$5"
    convert "$shot" -crop "${w}x${h}+${x}+$((y + 41))" +repage -depth 8 txt:- |
        awk -v ox="$x" -v oy="$y" -F'[ ,:()]+' 'NR > 1 { print $1 + ox, $2 + oy, $3, $4, $5 }'
}

# Clicks at client coordinates.
click_at() {
    xdotool mousemove --window "$WID" "$1" "$2" click "${3:-1}"
}

# Types $1 into the text box as a user would, after a click that empties it. A letter that has no
# key even after add_russian_keys is typed by remapping a key, and the program can lose the keys
# after the first remap: so it types a throwaway word first, then empties the box again.
type_into_box() {
    click_at 80 18
    xdotool type --delay 20 "Пр"
    sleep 0.5
    click_at 80 18
    xdotool type --delay 20 "$1"
    sleep 0.3
}

# Waits up to $1 seconds for the program to end and sets EXIT_STATUS to its exit status;
# fails the test if it is still running then.
wait_for_exit() {
    for _ in $(seq $(($1 * 20))); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            wait "$APP_PID" && EXIT_STATUS=0 || EXIT_STATUS=$?
            return 0
        fi
        sleep 0.05
    done
    fail "still running $1 s later"
}

# Closes message box $1 with Return once it has the focus; fails the test if it stays open.
close_box_with_return() {
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && break
        sleep 0.05
    done
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.05
    done
    fail "Return did not close the box"
}

# Pastes the UTF-8 text in file $1 into the text box (emptied by the click first), as a user
# would from the clipboard.
paste_into_box() {
    xclip -quiet -selection clipboard -t UTF8_STRING -i "$1" >"$WORK/xclip.log" 2>&1 &
    PIDS+=($!)
    sleep 0.3
    click_at 80 18
    xdotool key --clearmodifiers ctrl+v
}

# Waits up to 5 s for a second window of the program (a message box) and prints its id.
wait_for_box() {
    local box=""
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WID" | head -n 1 || true)
        [ -n "$box" ] && break
        sleep 0.05
    done
    [ -n "$box" ] || fail "no message box"
    echo "$box"
}

# Clicks the text box, which empties it.
click_box() {
    click_at 80 18
}

# Fails the test unless the whole main window, its frame included (as the window manager
# reports it in _NET_FRAME_EXTENTS; none without one), lies in the middle of the screen's work
# area (_NET_WORKAREA; the whole screen without a window manager) to within a pixel. Prints the
# frame's and the area's geometry.
check_frame_centred() {
    local info x y w h l=0 r=0 t=0 b=0 ax=0 ay=0 aw ah extents area
    info=$(xwininfo -id "$WID")
    x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    w=$(awk '/^  Width:/ { print $2 }' <<<"$info")
    h=$(awk '/^  Height:/ { print $2 }' <<<"$info")
    extents=$(xprop -id "$WID" -notype _NET_FRAME_EXTENTS | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+$' || true)
    [ -z "$extents" ] || read -r l r t b <<<"${extents//,/}"
    area=$(xprop -root -notype _NET_WORKAREA | grep -oE '= [0-9]+, [0-9]+, [0-9]+, [0-9]+' || true)
    if [ -n "$area" ]; then
        read -r ax ay aw ah <<<"$(tr -d '=,' <<<"$area")"
    else
        info=$(xwininfo -root)
        aw=$(awk '/^  Width:/ { print $2 }' <<<"$info")
        ah=$(awk '/^  Height:/ { print $2 }' <<<"$info")
    fi
    local left=$((x - l)) top=$((y - t)) fw=$((w + l + r)) fh=$((h + t + b))
    echo "frame ${fw}x${fh}+${left}+${top} in the area ${aw}x${ah}+${ax}+${ay}"
    # Twice the frame's centre's distance from the area's, in whole pixels.
    local dx=$((2 * left + fw - 2 * ax - aw)) dy=$((2 * top + fh - 2 * ay - ah))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
        fail "the frame ${fw}x${fh}+${left}+${top} is not centred in ${aw}x${ah}+${ax}+${ay}"
}

# Splits the screen into RandR monitors side by side from its left edge, one per NAME=WxH
# argument, the first on the screen's output; Qt then has a screen of each name
# (QT_SCREEN_SCALE_FACTORS gives them factors by name). Waits for the server to list them.
split_screen_into_monitors() {
    local output x=0 monitor name size w h owner
    output=$(xrandr | awk '/ connected/ { print $1; exit }')
    [ -n "$output" ] || fail "the X server reports no output to split"
    owner="$output"
    for monitor in "$@"; do
        name=${monitor%%=*} size=${monitor#*=}
        w=${size%x*} h=${size#*x}
        # Sizes in millimetres, at 96 dots per inch.
        xrandr --setmonitor "$name" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+0" "$owner" >/dev/null ||
            fail "xrandr could not make monitor $name"
        owner=none
        x=$((x + w))
    done
    for _ in $(seq 100); do
        [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: $#" ] && return 0
        sleep 0.05
    done
    fail "the X server lists $(xrandr --listmonitors | head -n 1), not the $# made"
}

# The geometry of RandR monitor $1 in device pixels, as "x y width height".
monitor_geometry() {
    xrandr --listmonitors | awk -v name="$1" '$2 == name || $2 == "+" name || $2 == "*" name {
        split($3, g, /[x+\/]/); print g[5], g[6], g[1], g[3]; found = 1 }
        END { exit !found }' || fail "no monitor $1"
}

# The main window's client area on the screen, in device pixels, as "x y width height".
client_geometry() {
    xwininfo -id "$WID" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print x, y, w, h }'
}

# Waits up to 5 s for the client area to be $1 x $2 device pixels; fails the test otherwise,
# saying $3 if given.
wait_for_client_size() {
    local g=""
    for _ in $(seq 100); do
        g=$(client_geometry)
        [ "$(cut -d' ' -f3,4 <<<"$g")" = "$1 $2" ] && return 0
        sleep 0.05
    done
    fail "${3:+$3: }the client area is $g, not $1 x $2"
}
