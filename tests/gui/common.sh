# Helpers for the real-window tests: a private Xvfb display with openbox, the program in it,
# its captions, and pixel reads from screenshots; input into it is in input.sh. Sourced by each
# test; $1 of the test is the program. Coordinates are the client area's (geometry.sh).
HERE_GUI="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE_GUI/../harness/work.sh"
source "$HERE_GUI/../harness/xvfb.sh"
source "$HERE_GUI/geometry.sh"
source "$HERE_GUI/input.sh"

PROGRAM="$1"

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

window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts Xvfb (xvfb.sh) and openbox, and exports DISPLAY; with --no-window-manager, a bare X
# server alone.
start_display() {
    start_xvfb
    export DISPLAY="$X_DISPLAY"
    add_russian_keys
    if [ "${1:-}" = --no-window-manager ]; then
        NO_WINDOW_MANAGER=1
        return 0
    fi
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_until 30 window_manager_runs || fail "openbox did not start: $(tail -n 5 "$WORK/openbox.log")"
}

# Whether the accessibility bus's launcher answers with the bus's address; sets A11Y_ADDRESS.
accessibility_bus_up() {
    A11Y_ADDRESS=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ' || true)
    [ -n "$A11Y_ADDRESS" ]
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

    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || fail "$launcher is missing (at-spi2-core)"
    "$launcher" --launch-immediately >"$WORK/at-spi.log" 2>&1 &
    PIDS+=($!)
    wait_until 30 accessibility_bus_up || fail "the accessibility bus did not start: $(cat "$WORK/at-spi.log")"
    # The registry is started on demand by the accessibility bus; asking for it starts it now.
    dbus-send --bus="$A11Y_ADDRESS" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping >/dev/null 2>"$WORK/registry.log" ||
        fail "at-spi2-registryd did not answer: $(cat "$WORK/registry.log" "$WORK/at-spi.log")"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

# Starts tests/gui/listen.py for the program started last, its lines going to $WORK/told, and
# returns once the program tells it: the program tells only the listeners it has learnt of, so
# the pointer moves about the drawing area until the bottom strip's new name is told. Sets
# LISTENER to its process.
start_listener() {
    /usr/bin/python3 "$HERE_GUI/listen.py" "$APP_PID" >"$WORK/told" 2>&1 &
    LISTENER=$!
    PIDS+=("$LISTENER")
    wait_until 30 grep -qs '^listening' "$WORK/told" || fail "no listener: $(cat "$WORK/told")"
    wait_until 30 told_after_a_move || fail "the listener hears nothing of the program: $(cat "$WORK/told")"
}

# Moves the pointer between two points of the drawing area far enough apart to read apart at
# any scale, and tells whether a name of the strip has been told.
LISTENER_MOVES=0
told_after_a_move() {
    LISTENER_MOVES=$((LISTENER_MOVES + 1))
    xdotool mousemove --window "$WID" $((200 + 40 * (LISTENER_MOVES % 2))) $((AREA_TOP + 200))
    grep -q '^name status bar: ' "$WORK/told"
}

# Whether the listener has told, after its line $1, the line $2.
told_since() {
    tail -n +$(($1 + 1)) "$WORK/told" | grep -qxF -- "$2"
}

# The name of the program's first accessible object of AT-SPI role $1 ("tool tip", "status
# bar"), as a screen reader reads it; fails if there is none.
accessible_text() {
    /usr/bin/python3 "$HERE_GUI/accessible.py" "$APP_PID" "$1"
}

# The bottom strip's text after its name, "X: <x>; Y: <y>", or its bare name before any readout.
strip_text() {
    accessible_text "status bar" | sed 's/^[^:]*: //'
}

stop_listener() {
    kill "$LISTENER" 2>/dev/null || true
    wait "$LISTENER" 2>/dev/null || true
}

# The time now in ms since the epoch, read without starting a process.
now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

clients_logged() {
    [ -s "$WORK/clients" ]
}

# Logs the window manager's list of windows (_NET_CLIENT_LIST) into $WORK/clients as it is now
# and each time it changes, each line led by its time in ms: one watcher, timestamped as the
# changes come, so that no polling competes with the program for the CPU or adds its own
# process starts to a time measured. Returns once the list as it is now is logged.
watch_client_list() {
    stdbuf -oL xprop -root -spy _NET_CLIENT_LIST 2>"$WORK/xprop-clients.log" | while IFS= read -r line; do
        t=${EPOCHREALTIME/./}
        echo "$((t / 1000)) $line"
    done >"$WORK/clients" &
    PIDS+=($!)
    wait_until 30 clients_logged || fail "xprop logged no window list: $(cat "$WORK/xprop-clients.log")"
}

# The first visible window that xdotool finds with the search arguments given; empty if none.
visible_window() {
    xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 || true
}

# The geometry of window $1 (an X window id, or "root"), as "x y width height": the place of its
# upper left on the screen, and its size.
window_geometry() {
    local which=(-id "$1")
    [ "$1" = root ] && which=(-root)
    xwininfo "${which[@]}" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }'
}

# The size of window $1 (window_geometry's), as "width height".
window_size() {
    window_geometry "$1" | cut -d' ' -f3,4
}

# Whether the main window's middle 8 x 8 pixels meet the awk condition $1, over the number of
# colours among them (colours) and the first one's "r g b" (first).
window_middle_shows() {
    local w h
    read -r w h < <(window_size "$WID" 2>/dev/null)
    [ "$w" -gt 0 ] || return 1
    import -window "$WID" -crop "8x8+$((w / 2))+$((h / 2))" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[ ,:()]+' 'NR > 1 { c = $3 " " $4 " " $5; if (n++ == 0) first = c; if (!(c in seen)) { seen[c]; colours++ } }
            END { exit !(n == 64 && ('"$1"')) }'
}

# Whether the window's middle shows the drawing area's white: the window has been painted
# (before, it shows whatever the X server left there, which is never that).
window_painted() {
    window_middle_shows 'colours == 1 && first == "255 255 255"'
}

# Whether the window's middle shows one colour other than black: a window of another program
# than this one (a benchmark's floor), with no drawing area, has been painted.
window_face_painted() {
    window_middle_shows 'colours == 1 && first != "0 0 0"'
}

window_active() {
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]
}

# Waits for window $1 to be the active one; fails the test otherwise, saying $2.
wait_for_active() {
    wait_until 30 window_active "$1" || fail "$2: window $1 never became active"
}

# Whether a window xdotool finds with the search arguments given is mapped; sets WID to it. Fails
# the test if the program has ended instead.
main_window_mapped() {
    WID=$(visible_window "$@")
    [ -n "$WID" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null ||
        fail "the program ended before it showed a window: $(head -c 2000 "$WORK/program.log")"
    return 1
}

# Waits for the program's main window: mapped (WID), active where a window manager activates
# windows, and painted (as PAINTED tells, window_painted unless set). The arguments are
# xdotool's search for it.
wait_for_main_window() {
    wait_until 60 main_window_mapped "$@" || fail "the program mapped no window"
    [ -n "${NO_WINDOW_MANAGER:-}" ] || wait_for_active "$WID" "the main window"
    wait_until 30 "${PAINTED:-window_painted}" || fail "the main window was never painted"
}

# Starts the program (extra arguments go to it) and sets APP_PID and WID, once its window is
# mapped, active and painted. With LAUNCHER set (a command and its arguments), the program is
# started through it; then, or with WINDOW_BY_CLASS set (a program in a PID namespace of its
# own gives its window a process id of that namespace), the window is looked for by its class
# name instead of its process.
start_program() {
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK" ${LAUNCHER:-} "$PROGRAM" "$@" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    local search=(--pid "$APP_PID")
    [ -n "${LAUNCHER:-}${WINDOW_BY_CLASS:-}" ] && search=(--classname text-rotation)
    wait_for_main_window "${search[@]}"
}

# The value of an X property of the main window, as xprop prints it.
window_property() {
    xprop -id "$WID" "$1"
}

window_title() {
    xprop -id "$WID" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# The caption of a run about area point ($1, $2) at angle $3.
caption() {
    echo "X: $1; Y: $2 | $3 градусов"
}

# Whether the title bar reads what matches the pattern $1 (a shell glob).
title_like() {
    # shellcheck disable=SC2053
    [[ "$(window_title)" == $1 ]]
}

title_is() {
    [ "$(window_title)" = "$1" ]
}

# Waits up to 30 s for the title bar to read $1; fails the test otherwise, saying $2 if given.
# A caption a run shows for its 100 ms alone can be missed: wait for one that stays.
wait_for_title() {
    wait_until 30 title_is "$1" || fail "${2:+$2: }title '$(window_title)', not '$1'"
}

# Waits up to 30 s for the title bar to read something that matches the glob $1.
wait_for_title_like() {
    wait_until 30 title_like "$1" || fail "${2:+$2: }title '$(window_title)', not like '$1'"
}

captions_logged() {
    [ -s "$WORK/captions.log" ]
}

# Logs every caption the window shows from now on into $WORK/captions.log, each line led by
# its time in ns; returns once the caption it shows now is logged.
log_captions() {
    stdbuf -oL xprop -spy -id "$WID" -notype _NET_WM_NAME 2>"$WORK/xprop.log" | while IFS= read -r line; do
        printf '%s %s\n' "$(date +%s%N)" "$line"
    done >"$WORK/captions.log" &
    PIDS+=($!)
    wait_until 30 captions_logged || fail "xprop logged no caption"
}

last_caption_logged() {
    grep -q '| 0 градусов' "$WORK/captions.log"
}

# Waits for the log to hold a run's last caption: for $1 s, the run's time, with room for a
# busy machine (the captions are checked afterwards).
wait_for_logged_end() {
    wait_until $(($1 * 4)) last_caption_logged || true
}

# Fails the test unless the captions logged are the 37 of a clockwise run about ($1, $2).
check_clockwise_captions() {
    grep -o '"X: .*"' "$WORK/captions.log" | tr -d '"' >"$WORK/titles"
    diff <(for d in $(seq 360 -10 0); do caption "$1" "$2" "$d"; done) "$WORK/titles" >&2 ||
        fail "captions differ from the 37 of a clockwise run about ($1, $2)"
}

# Screenshot of the client area into $1 (PNG).
screenshot() {
    import -window "$WID" "$1"
}

# Takes screenshots into $2 until command $3, given the file and then the further arguments,
# holds, for at most $1 seconds: a frame still on its way to the screen is waited for. Returns 1
# if it never held.
screenshot_until() {
    local seconds="$1"
    shift
    wait_until "$seconds" screenshot_shows "$@"
}

# Takes a screenshot into $1 and tells whether command $2, given the file and then the further
# arguments, holds for it.
screenshot_shows() {
    local file="$1" check="$2"
    shift 2
    screenshot "$file" && "$check" "$file" "$@"
}

# Pixels of the drawing area as "x y r g b" lines, for the region W x H at X, Y of the area.
area_pixels() {
    local shot="$1" x="$2" y="$3" w="$4" h="$5"
    convert "$shot" -crop "${w}x${h}+${x}+$((y + AREA_TOP))" +repage -depth 8 txt:- |
        awk -v ox="$x" -v oy="$y" -F'[ ,:()]+' 'NR > 1 { print $1 + ox, $2 + oy, $3, $4, $5 }'
}

# The red marker's colour as an awk function of a pixel's r, g and b: every check for the marker
# reads it.
RED_MARKER_AWK='function red(r, g, b) { return r > 200 && g < 60 && b < 60 }'

# "r g b" of pixel ($2, $3) of screenshot $1, in the image's own pixels.
pixel_at() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR == 2 { print $3, $4, $5 }'
}

# Whether pixel ($2, $3) of screenshot $1 is the red marker's.
red_marker_at() {
    pixel_at "$1" "$2" "$3" | awk "$RED_MARKER_AWK"' { found = red($1, $2, $3) } END { exit !found }'
}

# The red pixels about area point ($2, $3) in screenshot $1, as "x,y " pairs.
marker_pixels() {
    area_pixels "$1" $(($2 - 5)) $(($3 - 5)) 12 12 | awk "$RED_MARKER_AWK"' red($3, $4, $5) { print $1 "," $2 }' |
        sort | tr '\n' ' '
}

# Whether screenshot $1 shows the 2 x 2 red marker on area pivot ($2, $3).
marker_on() {
    local x="$2" y="$3"
    [ "$(marker_pixels "$1" "$x" "$y")" = "$x,$y $x,$((y + 1)) $((x + 1)),$y $((x + 1)),$((y + 1)) " ]
}

# Dark pixels of text (not the red marker's) right of and below area pivot ($2, $3) in $1.
ink_right_below() {
    area_pixels "$1" $(($2 + 2)) "$3" 70 20 | awk '$3 + $4 + $5 < 300 && !($3 > 200) { n++ } END { print n + 0 }'
}

# Dark pixels above area pivot ($2, $3) in $1.
ink_above() {
    area_pixels "$1" $(($2 - 40)) $(($3 - 30)) 120 29 | awk '$3 + $4 + $5 < 300 { n++ } END { print n + 0 }'
}

# Whether screenshot $1 shows a run's last frame about area pivot ($2, $3): the marker, and the
# text at escapement 0, reading left to right right of and below it.
last_frame_drawn() {
    marker_on "$@" && [ "$(ink_right_below "$@")" -gt 40 ] && [ "$(ink_above "$@")" -eq 0 ]
}

# Waits for screenshot $1 to show the last frame of a run about area pivot ($2, $3); fails the
# test otherwise, saying what it shows.
wait_for_last_frame() {
    screenshot_until 30 "$1" last_frame_drawn "$2" "$3" ||
        fail "last frame: red pixels at $(marker_pixels "$@"), ink below $(ink_right_below "$@"), above $(ink_above "$@")"
}

# Waits up to $1 seconds for the program to end and sets EXIT_STATUS to its exit status;
# fails the test if it is still running then.
program_ended() {
    process_ended "$APP_PID"
}

process_ended() {
    ! kill -0 "$1" 2>/dev/null
}

wait_for_exit() {
    wait_until "$1" program_ended || fail "still running $1 s later"
    wait "$APP_PID" && EXIT_STATUS=0 || EXIT_STATUS=$?
}

# Ends the program started last and waits for it.
stop_program() {
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
}

# The main window's frame (_NET_FRAME_EXTENTS) as "left right top bottom"; all 0 without one.
frame_extents() {
    local extents
    extents=$(xprop -id "$WID" -notype _NET_FRAME_EXTENTS | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+$' || true)
    echo "${extents:-0, 0, 0, 0}" | tr -d ,
}

# Fails the test unless the whole main window, its frame included (as the window manager
# reports it in _NET_FRAME_EXTENTS; none without one), lies in the middle of the screen's work
# area (_NET_WORKAREA; the whole screen without a window manager) to within a pixel. Prints the
# frame's and the area's geometry.
check_frame_centred() {
    local x y w h l r t b ax=0 ay=0 aw ah area
    read -r x y w h <<<"$(window_geometry "$WID")"
    read -r l r t b <<<"$(frame_extents)"
    area=$(xprop -root -notype _NET_WORKAREA | grep -oE '= [0-9]+, [0-9]+, [0-9]+, [0-9]+' || true)
    if [ -n "$area" ]; then
        read -r ax ay aw ah <<<"$(tr -d '=,' <<<"$area")"
    else
        read -r aw ah <<<"$(window_size root)"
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
    MONITORS_MADE=$#
    wait_until 30 monitors_listed || fail "the X server lists $(xrandr --listmonitors | head -n 1), not the $# made"
}

monitors_listed() {
    [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: $MONITORS_MADE" ]
}

# The geometry of RandR monitor $1 in device pixels, as "x y width height".
monitor_geometry() {
    xrandr --listmonitors | awk -v name="$1" '$2 == name || $2 == "+" name || $2 == "*" name {
        split($3, g, /[x+\/]/); print g[5], g[6], g[1], g[3]; found = 1 }
        END { exit !found }' || fail "no monitor $1"
}

# The main window's client area on the screen, in device pixels, as "x y width height".
client_geometry() {
    window_geometry "$WID"
}

client_size_is() {
    [ "$(client_geometry | cut -d' ' -f3,4)" = "$1 $2" ]
}

# Waits for the client area to be $1 x $2 device pixels; fails the test otherwise, saying $3 if
# given.
wait_for_client_size() {
    wait_until 30 client_size_is "$1" "$2" || fail "${3:+$3: }the client area is $(client_geometry), not $1 x $2"
}
