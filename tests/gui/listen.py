"""Prints what a screen reader is told by the program over AT-SPI (the bus from
start_accessibility_bus in common.sh), one event a line, until it is ended:
  "delete OFFSET LENGTH" or "insert OFFSET LENGTH"   a change of an object's text;
  "name ROLE: NAME"                                  an object's new accessible name.
Prints "listening" first, once the listener is on.

Argument: the program's process id."""

import sys

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    sys.exit(f"FAIL: the AT-SPI client library is missing (gir1.2-atspi-2.0, python3-gi): {error}")

pid = int(sys.argv[1])


def ours(event):
    try:
        return event.source.get_process_id() == pid
    except GLib.Error:  # the object went meanwhile
        return False


def on_text_change(event):
    if ours(event):
        kind = event.type.rsplit(":", 1)[-1]
        print(kind, event.detail1, event.detail2, flush=True)


def on_name_change(event):
    if ours(event):
        try:
            print(f"name {event.source.get_role_name()}: {event.source.get_name()}", flush=True)
        except GLib.Error:
            pass


listeners = [Atspi.EventListener.new(on_text_change), Atspi.EventListener.new(on_name_change)]
if not listeners[0].register("object:text-changed") or not listeners[1].register(
        "object:property-change:accessible-name"):
    sys.exit("FAIL: could not listen to the program")
print("listening", flush=True)
Atspi.event_main()
