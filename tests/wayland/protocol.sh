#!/usr/bin/env bash
# On a Wayland-only desktop the program comes up as a fixed window named after its desktop
# entry and titled from the start, and prints nothing on the console.
source "$(dirname "$0")/common.sh"
start_weston headless
start_program WAYLAND_DISPLAY="$SOCKET"
wait_for_request 'wl_surface@[0-9]+\.commit\(\)'
wait_for_request 'xdg_surface@[0-9]+\.ack_configure\('
# Shown: its first buffer attached, and the compositor's answer to that frame there.
wait_for_request 'wl_surface@[0-9]+\.attach\('
wait_for_request 'wl_callback@[0-9]+\.done\(' "$LOGGED_AT"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended: $(console_output | head -n 3)"

requests=$(toplevel_requests)
echo "$requests" | grep -E 'set_(app_id|title|min_size|max_size)'
grep -qx 'xdg_toplevel@[0-9]*\.set_app_id("text-rotation")' <<<"$requests" || fail "app_id: $requests"
# Fixed: the least and the greatest size are both the client size.
min=$(grep -oE -m 1 'set_min_size\([0-9]+, [0-9]+\)' <<<"$requests" || true)
max=$(grep -oE -m 1 'set_max_size\([0-9]+, [0-9]+\)' <<<"$requests" || true)
[ "$min" = "set_min_size($CLIENT_WIDTH, $CLIENT_HEIGHT)" ] || fail "least size: '$min'"
[ "$max" = "set_max_size($CLIENT_WIDTH, $CLIENT_HEIGHT)" ] || fail "greatest size: '$max'"
grep -q 'set_max_size(0, 0)' <<<"$requests" && fail "the size was freed: $requests"

# Titled before the window is first shown, that is before its surface first gets a buffer.
title_line=$(grep -nE -m 1 'set_title\("Вращение текста относительно точки"\)' "$WORK/program.err" | cut -d: -f1)
attach_line=$(grep -nE -m 1 'wl_surface@[0-9]+\.attach\(' "$WORK/program.err" | cut -d: -f1 || true)
[ -n "$title_line" ] || fail "never titled: $requests"
[ -n "$attach_line" ] || fail "the window was never shown"
[ "$title_line" -lt "$attach_line" ] || fail "titled only after the first buffer"

# The desktop entry the app_id names is the one the package installs.
[ -f "$(dirname "$0")/../../data/text-rotation.desktop" ] || fail "no data/text-rotation.desktop"

console=$(console_output)
[ -z "$console" ] || fail "printed on the console: $console"
echo "protocol: ok"
