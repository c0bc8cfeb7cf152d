#!/usr/bin/python3
"""Presses the kit's controls and reads its texts over the accessibility bus (AT-SPI), as
a screen reader does, in the reader actions sample (tests/ui_focus/ReaderActionsSample.qml).

  reader_actions.py APP

- the VIP plan tile is a radio button; its first action (the one a reader gives) checks it;
- the account tab's Press selects it;
- the sidebar VIP card without a tap is read as text, not as a button;
- the texts of the card and of the payments table are on the bus, the words inside the
  tile are not (they are its name).
Exit 0 when all holds, 1 with the faults found.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import actions_of, fresh, pump, shown, wait_for_application  # noqa: E402

DEADLINE = 20.0


def shown_nodes(node, depth=0):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None or not shown(child):
            continue
        yield child
        if depth < 80:
            yield from shown_nodes(child, depth + 1)


def named(app, name):
    return [n for n in shown_nodes(app) if n.name == name]


def has_state(node, state):
    return fresh(node).getState().contains(state)


def wait_for(condition, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            return False
        pump(0.05)
    return True


def main(argv):
    if len(argv) != 1:
        print(__doc__)
        return 2
    app = wait_for_application(argv[0], DEADLINE)
    if app is None:
        return 1

    faults = []

    def one(name, role):
        found = [n for n in named(app, name) if n.getRoleName() == role]
        if len(found) != 1:
            faults.append(f"{len(found)} shown {role} named {name!r} on the bus, not 1")
            return None
        return found[0]

    plan = one("Gói 12 tháng, 539.000 đ", "radio button")
    if plan is not None:
        actions = actions_of(plan)
        print(f"plan tile: actions {actions}")
        plan.queryAction().doAction(0)
        if not wait_for(lambda: has_state(plan, pyatspi.STATE_CHECKED)):
            faults.append(f"the plan tile's first action ({actions[0]}) left it unchecked")

    tab = one("Thanh toán", "page tab")
    if tab is not None:
        actions = actions_of(tab)
        print(f"tab: actions {actions}")
        if "Press" not in actions:
            faults.append(f"the tab offers no Press ({actions})")
        else:
            tab.queryAction().doAction(actions.index("Press"))
            if not wait_for(lambda: has_state(tab, pyatspi.STATE_SELECTED)):
                faults.append("the tab's Press left it unselected")

    card = [n for n in named(app, "VIP, Hết hạn 29/12/2026")]
    roles = [n.getRoleName() for n in card]
    print(f"plain VIP card: {roles}")
    if roles != ["label"]:
        faults.append(f"the VIP card without a tap is read as {roles}, not as one text")

    texts = {n.name for n in shown_nodes(app) if n.getRoleName() == "label"}
    for text in ("Có bản mới 0.7.3", "Sửa lỗi phát video và cải thiện tốc độ tải.", "Bộ nhớ trong", "GÓI",
                 "Gói 6 tháng", "299.000 đ", "Thành công"):
        if text not in texts:
            faults.append(f"no text {text!r} on the bus")
    for inside in ("Gói 12 tháng", "539.000 đ", "Tiết kiệm 24%"):
        if named(app, inside):
            faults.append(f"the tile's own words {inside!r} are read as a node of their own")

    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
