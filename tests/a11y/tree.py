"""Reads the program's accessibility tree over AT-SPI and checks what a screen reader gets.

Arguments: the program's process id, its X window id (for pointer moves and clicks) and the
drawing area's first client row (tests/gui/geometry.sh's AREA_TOP).

An object that goes while it is being read (the About box closing) counts as gone: AT-SPI
answers for it with an error."""

import re
import subprocess
import sys
import time
import warnings

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    sys.exit(f"FAIL: the AT-SPI client library is missing (gir1.2-atspi-2.0, python3-gi): {error}")

PROGRAM_TITLE = "Вращение текста относительно точки"
ABOUT_FIRST_LINE = "Лабораторная работа №3"

# The main window's subtree as it must read: role | name | description, one level of
# indentation per level of the tree.
EXPECTED_TREE = f"""\
frame | {PROGRAM_TITLE} | 
  canvas | Область рисования | Нажатие кнопки мыши поворачивает текст вокруг указанной точки
  panel | Панель управления | 
    link | О программе | 
    text | Текст для вращения | Введите текст
    panel | Направление вращения | 
    radio button | По часовой стрелке | 
    radio button | Против часовой стрелки | 
  status bar | Координаты указателя | """

pid = int(sys.argv[1])
wid = sys.argv[2]
area_top = int(sys.argv[3])
failures = []
# The bounds of the waits below: a loaded machine answers late, never wrongly.
PATIENCE = 30


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", file=sys.stderr)
    return condition


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:  # gone meanwhile
        return []


def dump(node, depth=0):
    lines = [f"{'  ' * depth}{node.get_role_name()} | {node.get_name()} | {node.get_description()}"]
    for child in children(node):
        lines += dump(child, depth + 1)
    return lines


def find(node, predicate):
    try:
        if predicate(node):
            return node
    except GLib.Error:  # gone meanwhile
        return None
    for child in children(node):
        found = find(child, predicate)
        if found:
            return found
    return None


def pump(seconds, until=lambda: False):
    """Runs the event loop for up to `seconds`, or until `until()` holds; returns whether it did."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.02)
    return until()


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app and app.get_process_id() == pid:
            return app
    return None


def top_levels(app):
    app.clear_cache()
    return [w for w in children(app) if w is not None]


def action_names(node):
    # The names are the toolkit's untranslated ones; get_action_name is deprecated without a
    # replacement in this version of the bindings.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        return [node.get_action_name(i) for i in range(node.get_n_actions())]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


# Every accessible-name change the program announces, in order.
announced = []


def on_name_change(event):
    # The client library has just taken the new name into its cache from this event.
    try:
        announced.append((event.source.get_role_name(), event.source.get_name()))
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(on_name_change)
listener.register("object:property-change:accessible-name")

app = None


def application_shown():
    global app
    app = application()
    return app is not None and len(top_levels(app)) > 0


if not pump(PATIENCE, application_shown):
    sys.exit(f"FAIL: no application with process {pid} on the accessibility bus")
print(f"{app.get_role_name()} | {app.get_name()} |")
windows = top_levels(app)
if not check(len(windows) == 1, f"{len(windows)} top-level windows, not the main window alone"):
    sys.exit(1)
form = windows[0]
tree = "\n".join(dump(form))
print("\n".join("  " + line for line in tree.splitlines()))
check(tree == EXPECTED_TREE, "the main window's tree differs from\n" + EXPECTED_TREE)

# «О программе» offers a press action that opens the About box.
link = find(form, lambda n: n.get_role() == Atspi.Role.LINK)
if check(link is not None, "no link in the tree"):
    actions = action_names(link)
    print(f"actions of «{link.get_name()}»: {actions}")
    if check("Press" in actions, f"the link offers {actions}, no press action"):
        check(link.do_action(actions.index("Press")), "the press action was refused")
        about = None

        def about_open():
            global about
            for window in top_levels(app):
                try:
                    if window.get_role() != Atspi.Role.FRAME and find(
                            window, lambda n: n.get_name().startswith(ABOUT_FIRST_LINE)):
                        about = window
                        return True
                except GLib.Error:  # a window that went while it was read
                    continue
            return False

        if check(pump(PATIENCE, about_open), "no About box appeared after the press action"):
            print("About box:")
            print("\n".join("  " + line for line in dump(about)))
            button = find(about, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON)
            if check(button is not None, "the About box has no button"):
                names = action_names(button)
                button.do_action(names.index("Press") if "Press" in names else 0)
                check(pump(PATIENCE, lambda: not about_open()), "the About box did not close")

# The pointer readout is announced as the strip's name.
strip = find(form, lambda n: n.get_role() == Atspi.Role.STATUS_BAR)
xdotool("mousemove", "--window", wid, "200", str(100 + area_top))
readout = ("status bar", "Координаты указателя: X: 200; Y: 100")
check(pump(PATIENCE, lambda: readout in announced), f"no announcement {readout}; heard {announced}")
check(strip.get_name() == readout[1], f"the strip is named '{strip.get_name()}'")

# A run: the text goes in through the text box's editable text, the press is the pointer's.
box = find(form, lambda n: n.get_role() == Atspi.Role.TEXT)
check(box.set_text_contents("Привет"), "the text box took no text")
check(pump(PATIENCE, lambda: box.get_text(0, -1) == "Привет"), f"the text box holds '{box.get_text(0, -1)}'")
del announced[:]
xdotool("mousemove", "--window", wid, "100", str(50 + area_top), "click", "1")
last = ("frame", "X: 100; Y: 50 | 0 градусов")
check(pump(PATIENCE, lambda: last in announced), f"the run's last caption was not announced; heard {announced}")
captions = [name for role, name in announced if role == "frame"]
if captions:
    print(f"main window names during the run: {captions[0]!r} ... {captions[-1]!r} ({len(captions)})")
expected = [f"X: 100; Y: 50 | {d} градусов" for d in range(360, -1, -10)]
check(captions == expected, f"the main window was named {captions}, not after each caption")
check(form.get_name() == last[1], f"the main window is named '{form.get_name()}' after the run")

sys.exit(1 if failures else 0)
