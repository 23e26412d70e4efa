# The main window's client coordinates as the form itself defines them (src/window/FormPlaces.h,
# and Unit1.cpp for which component takes which place): the one source of the tests'
# coordinates. Sourced by common.sh. Sets
#   CLIENT_WIDTH, CLIENT_HEIGHT      the client area;
#   NAME_LEFT, NAME_TOP, NAME_WIDTH, NAME_HEIGHT   for each component NAME of the form (IMAGE,
#                                    PANEL, LABEL, EDIT, RG, RB1, RB2, PANEL1), in client pixels;
#   AREA_TOP                         the drawing area's first client row: area (x, y) is client
#                                    (x, y + AREA_TOP);
#   BOX_X, BOX_Y and LINK_X, LINK_Y  the middles of the text box and of «О программе».
FORM_SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src/window" && pwd)"

read_form_geometry() {
    local name assignments
    # The form's places are named constants worked out from each other: geometry.py reads them.
    assignments=$(python3 "$(dirname "${BASH_SOURCE[0]}")/geometry.py" "$FORM_SOURCE" 2>&1) || {
        echo "FAIL: the form's places cannot be read from $FORM_SOURCE: $assignments" >&2
        return 1
    }
    eval "$assignments"
    for name in CLIENT_WIDTH CLIENT_HEIGHT IMAGE_TOP PANEL_TOP LABEL_LEFT EDIT_LEFT RB1_LEFT RB2_LEFT PANEL1_TOP; do
        [ -n "${!name:-}" ] || {
            echo "FAIL: the form's $name is not where the tests read it, in $FORM_SOURCE/FormPlaces.h and Unit1.cpp" >&2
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
