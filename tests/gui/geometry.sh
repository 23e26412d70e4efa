# The main window's client coordinates as the form itself defines them (src/window/Unit1.h and
# Unit1.cpp): the one source of the tests' coordinates. Sourced by common.sh. Sets
#   CLIENT_WIDTH, CLIENT_HEIGHT      the client area;
#   NAME_LEFT, NAME_TOP, NAME_WIDTH, NAME_HEIGHT   for each component NAME of the form (IMAGE,
#                                    PANEL, LABEL, EDIT, RG, RB1, RB2, PANEL1), in client pixels;
#   AREA_TOP                         the drawing area's first client row: area (x, y) is client
#                                    (x, y + AREA_TOP);
#   BOX_X, BOX_Y and LINK_X, LINK_Y  the middles of the text box and of «О программе».
FORM_SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src/window" && pwd)"

# "NAME LEFT TOP WIDTH HEIGHT" for each component made in the form, children placed by their
# parents.
form_components() {
    sed -nE 's/.*make<[A-Za-z]+>\(([A-Za-z0-9]+), "([A-Za-z0-9]+)", ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)\).*/\1 \2 \3 \4 \5 \6/p' \
        "$FORM_SOURCE/Unit1.cpp" |
        awk '{ x = $3; y = $4
               if ($1 != "this") { if (!($1 in left)) exit 1; x += left[$1]; y += top[$1] }
               left[$2] = x; top[$2] = y; print toupper($2), x, y, $5, $6 }'
}

read_form_geometry() {
    local name left top width height components
    CLIENT_WIDTH=$(sed -nE 's/.*ClientWidth = ([0-9]+);.*/\1/p' "$FORM_SOURCE/Unit1.h")
    CLIENT_HEIGHT=$(sed -nE 's/.*ClientHeight = ([0-9]+);.*/\1/p' "$FORM_SOURCE/Unit1.h")
    components=$(form_components) || components=""
    while read -r name left top width height; do
        [ -n "$name" ] || continue
        printf -v "${name}_LEFT" %d "$left"
        printf -v "${name}_TOP" %d "$top"
        printf -v "${name}_WIDTH" %d "$width"
        printf -v "${name}_HEIGHT" %d "$height"
    done <<<"$components"
    for name in CLIENT_WIDTH CLIENT_HEIGHT IMAGE_TOP PANEL_TOP LABEL_LEFT EDIT_LEFT RB1_LEFT RB2_LEFT PANEL1_TOP; do
        [ -n "${!name:-}" ] || {
            echo "FAIL: the form's $name is not where the tests read it, in $FORM_SOURCE/Unit1.h and Unit1.cpp" >&2
            return 1
        }
    done
    AREA_TOP=$IMAGE_TOP
    BOX_X=$((EDIT_LEFT + EDIT_WIDTH / 2))
    BOX_Y=$((EDIT_TOP + EDIT_HEIGHT / 2))
    LINK_X=$((LABEL_LEFT + LABEL_WIDTH / 2))
    LINK_Y=$((LABEL_TOP + LABEL_HEIGHT / 2))
}
read_form_geometry
