"""What the scripts that drive the app over the accessibility bus (AT-SPI) share."""
import time

import pyatspi
from gi.repository import GLib


class Fault(Exception):
    pass


def pump(seconds):
    """Lets the bus deliver what the application sent for a while (caches follow its events)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_until(condition, what, timeout=20.0):
    """Waits for `condition`; `what` (text, or a function giving it) says what failed."""
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            raise Fault(f"not within {timeout:.0f} s: {what() if callable(what) else what}")
        pump(0.05)


def fresh(node):
    """The node with what the client library keeps of it (role, name, states) dropped:
    Qt tells the bus of no role change when a field's text is shown or hidden."""
    node.clear_cache()
    return node


def shown(node):
    states = fresh(node).getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def wait_for_application(name, timeout=20.0):
    """The application once it is on the bus; None (with a FAIL line printed) when it is
    not there within `timeout`."""
    end = time.monotonic() + timeout
    while True:
        app = application(name)
        if app is not None:
            return app
        if time.monotonic() > end:
            print(f"FAIL: no application {name!r} on the accessibility bus")
            return None
        pump(0.1)


def actions_of(node):
    actions = node.queryAction()
    return [actions.getName(i) for i in range(actions.nActions)]
