#!/usr/bin/python3
"""Checks an application's shown password fields over the accessibility bus (AT-SPI), as a
screen reader meets them. Needs the bus up before the application started, the
application started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and its window holding the
keyboard (keys are typed with xdotool).

  password_fields.py APP NAME...

APP is the application's name on the bus; NAME... the names its shown password fields
carry, in the tree's order. Each field in turn:
  - is focused through its own action over the bus (SetFocus);
  - is typed into; its Text interface then counts the keys but gives only the mask;
  - its "Hiện mật khẩu, <field>" button (a child on the bus) shows the text, which reads as
    typed, under the same name; "Ẩn mật khẩu, <field>" masks it again.
No text event on the bus carries a typed character. Prints each field as the bus gives
it (role, name, text). Exit 0 when all holds, 1 with the faults found.
"""
import subprocess
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import Fault, fresh, pump, shown, wait_for_application, wait_until  # noqa: E402

MASK = "\u2022"
DEADLINE = 20.0
SHOW = "Hiện mật khẩu"
HIDE = "Ẩn mật khẩu"



def password_fields(app):
    """The shown password fields, in tree order; hidden branches are not entered."""
    found = []

    def walk(node, depth):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or not shown(child):
                continue
            if child.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
                found.append(child)
            elif depth < 80:
                walk(child, depth + 1)

    walk(app, 0)
    return found


def text_of(field):
    return field.queryText().getText(0, -1)


def describe(field):
    fresh(field)
    return f"[{field.getRoleName()}] {field.name!r} text={text_of(field)!r}"


def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise Fault(f"{node.name!r} offers no {action} action on the bus (offers {names})")
    actions.doAction(names.index(action))


def child_named(node, name):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and fresh(child).name == name:
            return child
    raise Fault(f"no {name!r} button under the field {node.name!r} on the bus")


def masked_readings(field):
    """Every way the Text interface reads the field, with what does not look like the mask."""
    text = field.queryText()
    readings = {
        "getText": text.getText(0, -1),
        "getTextAtOffset(line)": text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
        "getTextAtOffset(char)": text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_CHAR)[0],
        "getTextAfterOffset(char)": text.getTextAfterOffset(0, pyatspi.TEXT_BOUNDARY_CHAR)[0],
        "getTextAtOffset(word at the caret)": text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_WORD_START)[0],
    }
    return {how: got for how, got in readings.items() if any(c != MASK for c in got)}


def check_field(field, name, typed):
    print(f"  before: {describe(field)}")
    act(field, "SetFocus")
    wait_until(lambda: fresh(field).getState().contains(pyatspi.STATE_FOCUSED), f"{name!r} focused by its action")
    subprocess.run(["xdotool", "type", "--delay", "15", typed], check=True)
    wait_until(lambda: field.queryText().characterCount == len(typed),
             lambda: f"the {len(typed)} keys typed counted in {name!r} (counts {field.queryText().characterCount})")
    print(f"  typed:  {describe(field)}")
    faults = []
    if fresh(field).name != name:
        faults.append(f"named {field.name!r} when typed into, not {name!r}")
    leaks = masked_readings(field)
    if leaks:
        faults.append(f"{name!r} gives typed characters over the bus: {leaks}")

    act(child_named(field, f"{SHOW}, {name}"), "Press")
    wait_until(lambda: fresh(field).getRole() == pyatspi.ROLE_TEXT, f"{name!r} shown as plain text")
    print(f"  shown:  {describe(field)}")
    if field.name != name:
        faults.append(f"named {field.name!r} while shown, not {name!r}")
    if text_of(field) != typed:
        faults.append(f"shown text of {name!r} reads {text_of(field)!r}, not as typed")

    act(child_named(field, f"{HIDE}, {name}"), "Press")
    wait_until(lambda: fresh(field).getRole() == pyatspi.ROLE_PASSWORD_TEXT, f"{name!r} hidden again")
    print(f"  hidden: {describe(field)}")
    leaks = masked_readings(field)
    if leaks:
        faults.append(f"{name!r} hidden again gives typed characters over the bus: {leaks}")
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    app_name, names = argv[0], argv[1:]

    # Every text event the application sends while typed into; listening first, so that
    # the application knows of the listener before the first key.
    events = []

    def heard(event):
        events.append((event.type, event.any_data))

    for kind in ("object:text-changed", "object:text-caret-moved", "object:text-selection-changed",
                 "object:property-change"):
        pyatspi.Registry.registerEventListener(heard, kind)

    app = wait_for_application(app_name, DEADLINE)
    if app is None:
        return 1

    fields = password_fields(app)
    found = [fresh(f).name for f in fields]
    print(f"password fields on the bus: {found}")
    if len(found) != len(names):
        print(f"FAIL: {len(found)} password fields shown on the bus ({found}), not {len(names)} ({names})")
        return 1

    faults = []
    if found != names:
        faults.append(f"the shown password fields are named {found}, not {names}")
    typed_all = []
    for index, (field, name) in enumerate(zip(fields, names)):
        typed = f"Kx{index}q7Zw"
        typed_all.append(typed)
        print(f"{name}:")
        try:
            faults += check_field(field, name, typed)
        except Fault as fault:
            faults.append(str(fault))
    # What the application sent before its last answer has arrived; hand it over.
    pump(0)

    carets = sum(1 for kind, _ in events if kind.startswith("object:text-caret-moved"))
    if carets == 0:
        faults.append("no caret event heard while typing: the listener heard nothing")
    for kind, data in events:
        if not isinstance(data, str):
            continue
        if any(typed in data for typed in typed_all) or (
                kind.startswith("object:text-changed") and any(c != MASK for c in data)):
            faults.append(f"{kind} carried {data!r}")

    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
