#!/usr/bin/python3
"""Two starts of the app on one profile, as single_instance_test.sh runs them: the first
opens its window; minimised, it is brought back by a second start that carries the route
"/bang-xep-hang", hands it over and ends without a window of its own; the first then shows
the ranking page in front. A start on another profile opens a second window.

Environment: KORVANTA_SINGLE_INSTANCE_HOST (the program), KORVANTA_SINGLE_INSTANCE_WORK
(a folder for the profiles and the output). Exit 0 when the road holds, 1 with the first
fault.
"""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import Fault, actions_of, application, pump, shown, wait_until  # noqa: E402

APP = "KORVANTA"
HOST = os.environ["KORVANTA_SINGLE_INSTANCE_HOST"]
WORK = os.environ["KORVANTA_SINGLE_INSTANCE_WORK"]
# A window or a page on a loaded machine can take long to come.
WAIT = 60.0
ROUTE = "/bang-xep-hang"
ROUTE_CONTROL = "Top Cường Giả"  # a tab of the ranking page
SHELL_CONTROL = "Tài khoản"  # the sidebar's account entry: the routes exist
UPDATE_PROMPT, UPDATE_LATER = "Có bản cập nhật", "Để sau"


def profile(name):
    """The environment of a start on the profile `name`: its own HOME and XDG folders."""
    env = dict(os.environ)
    base = os.path.join(WORK, name)
    for variable, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_CACHE_HOME", "cache")):
        env[variable] = os.path.join(base, folder)
        os.makedirs(env[variable], exist_ok=True)
    return env


def start(name, *arguments):
    log = open(os.path.join(WORK, f"{name}-{len(arguments)}.log"), "ab")
    return subprocess.Popen([HOST, *arguments], env=profile(name), stdout=log, stderr=subprocess.STDOUT)


def windows(visible_only=True):
    command = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", "^KORVANTA$"]
    return subprocess.run(command, capture_output=True, text=True).stdout.split()


def active_window():
    return subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()


def find_shown(node, name, depth=0):
    """The first shown node under `node` that carries the name, or None."""
    if node is None or depth > 60:
        return None
    try:
        if node.name == name and shown(node):
            return node
        for i in range(node.childCount):
            found = find_shown(node.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        pass
    return None


def named_shown(node, name):
    return find_shown(node, name) is not None


def press(node):
    names = actions_of(node)
    for wanted in ("Press", "press", "click", "activate"):
        if wanted in names:
            node.queryAction().doAction(names.index(wanted))
            return
    raise Fault(f"{node.name!r} offers no press action (offers {names})")


def shown_names(node, found, depth=0):
    """The names of the shown nodes under `node`, for a message."""
    if node is None or depth > 60 or len(found) > 60:
        return found
    try:
        if node.name and shown(node):
            found.append(node.name)
        for i in range(node.childCount):
            shown_names(node.getChildAtIndex(i), found, depth + 1)
    except Exception:
        pass
    return found


def apps_named(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return sum(1 for i in range(desktop.childCount)
               if desktop.getChildAtIndex(i) is not None and desktop.getChildAtIndex(i).name == name)


def alive(process, what):
    if process.poll() is not None:
        raise Fault(f"{what} ended ({process.returncode})")
    return True


def road():
    first = start("a")
    shown_windows = []

    def one_window():
        alive(first, "the first start")
        shown_windows[:] = windows()
        return len(shown_windows) == 1

    wait_until(one_window, "the first window", WAIT)
    window = shown_windows[0]
    wait_until(lambda: application(APP) is not None, "the app on the accessibility bus", WAIT)
    app = application(APP)
    # The shell is up (its routes exist) before the hand-over is tried. The stand-in
    # service offers an update at start: its prompt is put off first.
    wait_until(lambda: named_shown(app, UPDATE_PROMPT) or named_shown(app, SHELL_CONTROL),
               lambda: f"the shell or the update prompt (shown: {shown_names(app, [])})", WAIT)
    if named_shown(app, UPDATE_PROMPT):
        later = find_shown(app, UPDATE_LATER)
        if later is None:
            raise Fault(f"the update prompt has no {UPDATE_LATER!r}")
        press(later)
        wait_until(lambda: not named_shown(app, UPDATE_PROMPT), "the update prompt closed", WAIT)
    wait_until(lambda: named_shown(app, SHELL_CONTROL),
               lambda: f"the shell's {SHELL_CONTROL!r} (shown: {shown_names(app, [])})", WAIT)
    if named_shown(app, ROUTE_CONTROL):
        raise Fault(f"{ROUTE_CONTROL!r} is shown before the route was asked for")

    subprocess.run(["xdotool", "windowminimize", window], check=False)
    wait_until(lambda: not windows(), "the window minimised", WAIT)

    # Every window of the app's, mapped or not (the toolkit keeps unmapped ones of its own).
    before = sorted(windows(False))
    second = start("a", ROUTE)
    try:
        code = second.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        second.kill()
        raise Fault(f"the second start on the profile did not end within {WAIT:.0f} s (it opened an app of its own: "
                    f"{len(windows())} windows shown)")
    if code != 0:
        raise Fault(f"the second start ended with status {code}")
    alive(first, "the first start")
    if sorted(windows(False)) != before:
        raise Fault(f"windows after the second start: {sorted(windows(False))}, before it: {before}")
    wait_until(lambda: windows() == [window], "the first window shown again", WAIT)
    wait_until(lambda: active_window() == window, lambda: f"the first window active (active: {active_window()})", WAIT)
    wait_until(lambda: named_shown(app, ROUTE_CONTROL),
               lambda: f"the route {ROUTE} opened ({ROUTE_CONTROL!r} shown; shown: {shown_names(app, [])})", WAIT)
    pump(0.5)
    if apps_named(APP) != 1:
        raise Fault(f"{apps_named(APP)} apps named {APP} on the accessibility bus")

    # Another profile is another app.
    other = start("b")
    try:
        wait_until(lambda: alive(other, "the start on another profile") and len(windows()) == 2,
                   "a window for the other profile", WAIT)
    finally:
        other.terminate()
        other.wait(timeout=WAIT)
    alive(first, "the first start")
    first.terminate()
    first.wait(timeout=WAIT)


if __name__ == "__main__":
    try:
        road()
    except Fault as fault:
        print(f"FAIL: {fault}")
        sys.exit(1)
    print("single instance road: ok")
