#!/usr/bin/env bash
# «О программе» on the window's face: exactly navy (0, 0, 128) at rest and red (255, 0, 0) with
# the pointer moving over it on the default light face; on a dark desktop (Fusion with qt6ct's
# "darker" colours, whose button face is (66, 66, 69)), colours of the same hues that keep
# 4.5 : 1 contrast with the face at rest and 3 : 1 hovered.
source "$(dirname "$0")/common.sh"
start_display

# The label's most common colour (its face) and the most common other one (its text, whose
# underline and strokes are drawn in it unblended), as "r g b r g b".
label_colours() {
    screenshot "$WORK/link.png"
    convert "$WORK/link.png" -crop "${LABEL_WIDTH}x${LABEL_HEIGHT}+${LABEL_LEFT}+${LABEL_TOP}" +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { n[$3 " " $4 " " $5]++ }
        END { for (c in n) if (n[c] > best) { best = n[c]; face = c }
              for (c in n) if (c != face && n[c] > second) { second = n[c]; text = c }
              print face, text }'
}

# WCAG 2 contrast ratio of two colours given as "r g b r g b".
contrast() {
    awk -v c="$1" 'function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
        BEGIN { split(c, v, " "); a = lum(v[1], v[2], v[3]); b = lum(v[4], v[5], v[6])
                if (a < b) { t = a; a = b; b = t }
                printf "%.2f", (a + 0.05) / (b + 0.05) }'
}

# Whether the label's text is (r, g, b) $1 exactly, or with $2 "red" or "blue", of that hue.
label_text_is() {
    local fr fg fb tr tg tb
    read -r fr fg fb tr tg tb <<<"$(label_colours)"
    case "${2:-}" in
    red) [ "$tr" -gt "$tg" ] && [ "$tr" -gt "$tb" ] ;;
    blue) [ "$tb" -gt "$tr" ] && [ "$tb" -gt "$tg" ] ;;
    *) [ "$tr $tg $tb" = "$1" ] ;;
    esac
}

# Moves the pointer over the link, entering it first as a hand does, and waits for its text to
# turn as label_text_is "$@" says.
hover_link() {
    xdotool mousemove --window "$WID" $((LINK_X - 10)) "$LINK_Y" mousemove --window "$WID" $((LINK_X - 5)) $((LINK_Y + 1))
    wait_until 30 label_text_is "$@" || true
}

# Moves the pointer off the link, onto the drawing area, and waits as hover_link does.
leave_link() {
    xdotool mousemove --window "$WID" 300 200
    wait_until 30 label_text_is "$@" || true
}

# Default face: the design's colours, exactly.
start_program
read -r fr fg fb tr tg tb <<<"$(label_colours)"
echo "default face ($fr, $fg, $fb): at rest ($tr, $tg, $tb)"
[ "$tr $tg $tb" = "0 0 128" ] || fail "the link at rest is ($tr, $tg, $tb), not navy (0, 0, 128)"
hover_link "255 0 0"
read -r fr fg fb tr tg tb <<<"$(label_colours)"
echo "default face ($fr, $fg, $fb): hovered ($tr, $tg, $tb)"
[ "$tr $tg $tb" = "255 0 0" ] || fail "the link hovered is ($tr, $tg, $tb), not red (255, 0, 0)"
leave_link "0 0 128"
read -r fr fg fb tr tg tb <<<"$(label_colours)"
[ "$tr $tg $tb" = "0 0 128" ] || fail "the link after the pointer left is ($tr, $tg, $tb), not navy"
stop_program

# A dark desktop, as qt6ct sets one up.
[ -n "$(find /usr/lib -path '*/qt6/plugins/platformthemes/libqt6ct.so' 2>/dev/null)" ] ||
    fail "qt6ct's platform theme is not installed (qt6ct)"
scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] || fail "$scheme is missing (qt6ct)"
mkdir -p "$WORK/config/qt6ct"
cat >"$WORK/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=$scheme
custom_palette=true
style=Fusion
CONF
XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORMTHEME=qt6ct start_program
read -r fr fg fb tr tg tb <<<"$(label_colours)"
[ "$fr $fg $fb" = "66 66 69" ] || fail "the window's face is ($fr, $fg, $fb), not the dark scheme's"
ratio=$(contrast "$fr $fg $fb $tr $tg $tb")
echo "dark face ($fr, $fg, $fb): at rest ($tr, $tg, $tb), $ratio : 1"
awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "the link at rest has $ratio : 1 on the dark face"
[ "$tb" -gt "$tr" ] && [ "$tb" -gt "$tg" ] || fail "the link at rest ($tr, $tg, $tb) is not blue"
hover_link "" red
read -r fr fg fb tr tg tb <<<"$(label_colours)"
ratio=$(contrast "$fr $fg $fb $tr $tg $tb")
echo "dark face ($fr, $fg, $fb): hovered ($tr, $tg, $tb), $ratio : 1"
awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }' || fail "the link hovered has $ratio : 1 on the dark face"
[ "$tr" -gt "$tg" ] && [ "$tr" -gt "$tb" ] || fail "the link hovered ($tr, $tg, $tb) is not red"
[ ! -s "$WORK/program.log" ] || fail "the program printed: $(cat "$WORK/program.log")"
echo "link: ok"
