#!/usr/bin/env bash
# Under Wine the program prints nothing of its own through a whole session (a refused press, a
# turn, the About box, the close): its output, with Qt's messages sent there and the debugger's
# log shown, holds Wine's own notices and nothing else.
source "$(dirname "$0")/wine-window.sh"
start_wine_display
unpack_zip

# First a start in which Qt is asked to tell how it loads its plugins: what it says must reach
# the log, or the check below could not see the program's messages.
WINEQT_DEBUG_PLUGINS=1 start_wine_program "$APP_DIR/text-rotation.exe"
xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
program_output | grep -q 'qwindows' || fail "Qt's messages do not reach the log: $(cat "$WORK/program.log")"

start_wine_program "$APP_DIR/text-rotation.exe"

click_box # empties the box
click_in_area 300 159
box=$(wait_for_box) || exit 1
close_box_with_return "$box"

click_box
xdotool type --delay 30 "Привет"
log_captions
click_in_area 300 159
wait_for_logged_end 15
last_caption_logged || fail "the turn did not end"

click_at "$LINK_X" "$LINK_Y" # «О программе»
box=$(wait_for_box) || exit 1
close_box_with_return "$box"

xdotool windowactivate --sync "$WID" key alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "exit code $EXIT_STATUS"
# Qt's warnings about calls Wine 8 leaves unimplemented, which succeed on Windows 10 and 11:
# each is let through only where Wine's own trace of that call is in the same log (but the
# first: Wine refuses the per-monitor V2 DPI context silently).
#   Qt's message                                   Wine's trace that accompanies it
wine_caused=(
    'SetProcessDpiAwarenessContext\(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2\) failed: COM error 0x57 '
    ''
    'EnableNonClientDpiScaling\(\) failed for HWND 0x[0-9a-f]+ \(120\) \(Call not implemented\.\)$'
    ':fixme:system:EnableNonClientDpiScaling .*: stub$'
    # The message boxes' icons: SHGetStockIconInfo returns no icon for SHGFI_ICON (0x100).
    'QPixmap::fromWinHICON\(\), failed to GetIconInfo\(\) \(Invalid cursor handle\.\)$'
    ':fixme:shell:SHGetStockIconInfo flags 0x1.. not implemented$'
)
own=$(program_output)
for ((i = 0; i < ${#wine_caused[@]}; i += 2)); do
    grep -qE -- "${wine_caused[i]}" <<<"$own" || continue
    [ -z "${wine_caused[i + 1]}" ] || grep -qE -- "${wine_caused[i + 1]}" "$WORK/program.log" ||
        fail "Qt says '$(grep -m1 -E -- "${wine_caused[i]}" <<<"$own")' without Wine's trace of that call"
    own=$(grep -vE -- "${wine_caused[i]}" <<<"$own" || true)
done
[ -z "$own" ] || fail "the program printed: $own"
echo "output: ok"
