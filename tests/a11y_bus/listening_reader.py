#!/usr/bin/python3
"""A stand-in for a screen reader that listens: it takes the program's state, children and
focus events and reads the name, role and child count of each event's source, as a reader
does. With a listener on the bus the program's bridge sends every event it has."""
import pyatspi


def on_event(event):
    try:
        source = event.source
        source.name
        source.getRole()
        source.childCount
    except Exception:  # the source can be gone by the time the event is read
        pass


for kind in ("object:state-changed", "object:children-changed", "object:property-change", "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)
pyatspi.Registry.start()
