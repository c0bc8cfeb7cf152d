"""The host program driven by real X key events only, as tests/tv_road/tv_road_test.sh
starts it (the stand-in service, a key store, the accessibility bus): the app, its keys
(xdotool into the window) and the focus read over the accessibility bus after every key.
After every key exactly one shown item has the focus (the focused state over the bus:
the deepest focused node; the scopes around it are marked focused too), it lies on the
screen and it is no bare surface.

Environment: KORVANTA_TV_ROAD_HOST (the program), KORVANTA_TV_ROAD_WORK (a folder for
its output), KORVANTA_TV_ROAD_RUN (the run's name, for the messages and screenshots).
"""
import os
import re
import subprocess
import time

import pyatspi

from atspi_bus import Fault, application, pump

APP = "KORVANTA"
HOST = os.environ.get("KORVANTA_TV_ROAD_HOST", "")
WORK = os.environ.get("KORVANTA_TV_ROAD_WORK", "/tmp")
RUN = os.environ.get("KORVANTA_TV_ROAD_RUN", "")
# Focus lost and given back by the app's guard takes up to two of its 700 ms checks;
# a page opening on a loaded machine takes longer.
FOCUS_WAIT = 8.0
PAGE_WAIT = 20.0

OK, BACK = "Return", "Escape"
UP, DOWN, LEFT, RIGHT = "Up", "Down", "Left", "Right"


class App:
    def __init__(self):
        self.log = open(os.path.join(WORK, "host.log"), "ab")
        self.process = subprocess.Popen([HOST], stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None
        end = time.monotonic() + 30
        while time.monotonic() < end and not self.window:
            if self.process.poll() is not None:
                raise Fault(f"the app ended at start ({self.process.returncode})")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^KORVANTA$"],
                                   capture_output=True, text=True).stdout.split()
            self.window = found[0] if found else None
            time.sleep(0.2)
        if not self.window:
            raise Fault("no window titled KORVANTA")
        geometry = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
        self.screen = (int(geometry[0]), int(geometry[1]))
        self.app = None
        end = time.monotonic() + 30
        while self.app is None:
            self.app = application(APP)
            if self.app is None and time.monotonic() > end:
                raise Fault("the app is not on the accessibility bus")
            pump(0.2)
        self.keys = []
        # A road's own check of where the focused node lies: (app, node) -> what is
        # wrong, or None.
        self.place_check = None
        # Focus changes as the bus tells them: the nodes said to be focused, checked
        # before use; a full walk of the tree settles what they leave in doubt.
        self.told_focused = []
        self.unchecked = 0
        self.listener = lambda event: self.note_focus(event)
        pyatspi.Registry.registerEventListener(self.listener, "object:state-changed:focused")

    def note_focus(self, event):
        try:
            if event.detail1:
                self.told_focused = [n for n in self.told_focused if n != event.source][-20:] + [event.source]
        except Exception:
            pass

    def stop(self):
        if self.process.poll() is not None:
            return
        pyatspi.Registry.deregisterEventListener(self.listener, "object:state-changed:focused")
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    # What is shown.

    def shown_nodes(self):
        """Every shown node, depth first; hidden branches are not entered."""
        stack = [self.app]
        while stack:
            node = stack.pop()
            yield node
            try:
                count = node.childCount
            except Exception:
                continue
            children = []
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is None:
                    continue
                try:
                    states = child.getState()
                except Exception:
                    continue
                if states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE):
                    children.append(child)
            stack.extend(reversed(children))

    def focused_leaves(self):
        """The focused nodes with no focused node below them."""
        focused = []
        for node in self.shown_nodes():
            try:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    focused.append(node)
            except Exception:
                pass
        leaves = []
        for node in focused:
            if not any(other is not node and is_below(other, node) for other in focused):
                leaves.append(node)
        return leaves

    def whole_on_screen(self, node):
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            return False
        return e.width > 0 and e.height > 0 and e.x >= 0 and e.y >= 0 and \
            e.x + e.width <= self.screen[0] and e.y + e.height <= self.screen[1]

    def on_screen(self, node):
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            return False
        cx, cy = e.x + e.width / 2, e.y + e.height / 2
        return e.width > 0 and e.height > 0 and 0 <= cx < self.screen[0] and 0 <= cy < self.screen[1]

    def told_leaf(self):
        """The one focused node among those the bus told of, or None when in doubt."""
        focused = []
        for node in self.told_focused:
            try:
                states = node.getState()
                if states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING):
                    focused.append(node)
            except Exception:
                pass
        leaves = [n for n in focused if not any(o is not n and is_below(o, n) for o in focused)]
        return leaves[0] if len(leaves) == 1 and self.on_screen(leaves[0]) else None

    def focus_state_any(self, walk=True, told=True):
        """(the one focused node or None, what is wrong or None), from the nodes the bus
        told of (with `told`), else from the whole tree (with `walk`)."""
        node = self.told_leaf() if told else None
        if node is not None or not walk:
            return node, None if node is not None else "in doubt"
        leaves = self.focused_leaves()
        if not leaves:
            return None, "nothing has the focus"
        if len(leaves) > 1:
            return None, "several items have the focus: " + ", ".join(describe(n) for n in leaves)
        node = leaves[0]
        if not self.on_screen(node):
            return None, f"the focused item {describe(node)} lies off the screen"
        return node, None

    def names(self):
        out = set()
        for node in self.shown_nodes():
            try:
                if node.name:
                    out.add(node.name)
            except Exception:
                pass
        return out

    def showing_name(self, name):
        return any(n == name or (name.startswith("~") and name[1:] in n) for n in self.names())

    # Keys.

    def press(self, key, expect=None, what=None, wait=FOCUS_WAIT):
        """Sends one key and waits until one item on screen has the focus (and, with
        `expect`, until it matches: a name, '~part' or a function of the node). The
        bare surface counts as no control: where nothing is to be pressed (a player
        with its controls hidden, the gallery viewer) a named item holds the focus."""
        subprocess.run(["xdotool", "key", "--window", self.window, key], check=True)
        self.keys.append(key)
        return self.settle(expect, what or f"after {key}", wait)

    def focus_state(self, walk=True, told=True):
        node, wrong = self.focus_state_any(walk, told)
        if node is not None and on_surface(node):
            return None, "the focus rests on a bare surface, on no control"
        return node, wrong

    def settle(self, expect=None, what="", wait=FOCUS_WAIT):
        end = time.monotonic() + wait

        def state(**how):
            node, wrong = self.focus_state(**how)
            if node is not None and self.place_check is not None:
                placed = self.place_check(self, node)
                if placed is not None:
                    return None, placed
            return node, wrong

        # Let the key's effects reach the bus before looking.
        pump(0.15)
        while True:
            node, wrong = state(walk=time.monotonic() > end - wait / 2)
            if node is not None and matches(node, expect):
                # Every few keys the whole tree is read: one focused item, none besides.
                self.unchecked += 1
                if self.unchecked < 4:
                    return node
                node, wrong = state(walk=True, told=False)
                if node is not None and matches(node, expect):
                    self.unchecked = 0
                    return node
            if time.monotonic() > end:
                node, wrong = state()
                if node is not None and matches(node, expect):
                    return node
                if wrong is None:
                    wrong = f"the focus is on {describe(node)}, not on {expect!r}"
                self.shot("fault")
                raise Fault(f"{what}: {wrong} (keys so far: {' '.join(self.keys[-12:])})")
            pump(0.1)

    def press_until(self, key, expect, what, limit=30):
        """Presses `key` until the focus matches `expect`."""
        node, _ = self.focus_state()
        trail = []
        for _ in range(limit):
            if node is not None and matches(node, expect):
                return node
            node = self.press(key, what=what)
            trail.append(describe(node))
        if matches(node, expect):
            return node
        raise Fault(f"{what}: {expect!r} not reached with {key} (focus on {describe(node)}; "
                    f"on the way: {' > '.join(dict.fromkeys(trail))})")

    def wait_shown(self, name, what, wait=PAGE_WAIT):
        end = time.monotonic() + wait
        while not self.showing_name(name):
            if time.monotonic() > end:
                self.shot("fault")
                raise Fault(f"{what}: {name!r} is not shown")
            pump(0.2)

    def shot(self, name):
        """The screen as the user sees it once what was opening has settled (page moves
        take a moment); the first shot of a name is kept."""
        path = os.path.join(WORK, f"{RUN}-{name}.png")
        if os.path.exists(path):
            return
        time.sleep(1.0)
        subprocess.run(["import", "-window", "root", path], capture_output=True)
        if os.environ.get("KORVANTA_TV_ROAD_SHOTS"):
            target = os.path.join(os.environ["KORVANTA_TV_ROAD_SHOTS"], f"{RUN}-{name}.png")
            subprocess.run(["cp", path, target], capture_output=True)


def on_surface(node):
    """Whether `node` is a bare surface: what the bus names focused when the item
    holding the focus is no control (the pane of the window or of a page around it)."""
    try:
        return node.getRoleName() == "layered pane" and not node.name
    except Exception:
        return False


def player_frame(node):
    """The player's picture, which holds the focus while its controls are hidden: named
    by what plays ("Trình phát video: <title> · <episode>")."""
    try:
        return re.fullmatch(r"Trình phát video: .+ · .+", node.name or "") is not None
    except Exception:
        return False


def is_below(node, ancestor):
    try:
        at = node.parent
        for _ in range(80):
            if at is None:
                return False
            if at == ancestor:
                return True
            at = at.parent
    except Exception:
        return False
    return False


def describe(node):
    if node is None:
        return "nothing"
    try:
        return f"[{node.getRoleName()}] {node.name!r}"
    except Exception:
        return "[gone]"


def matches(node, expect):
    if expect is None:
        return True
    if callable(expect):
        return expect(node)
    try:
        name = node.name or ""
    except Exception:
        return False
    return expect[1:] in name if expect.startswith("~") else name == expect


def report_fault(app, fault, heading="FAIL"):
    """Prints a road's fault and where the focus stands at that moment."""
    print(f"{heading}: {fault}")
    if app:
        try:
            node, wrong = app.focus_state()
            print(f"focus now: {describe(node)} {wrong or ''}")
        except Exception:
            pass
