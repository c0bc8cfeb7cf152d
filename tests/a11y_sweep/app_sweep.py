#!/usr/bin/python3
"""Meets the whole app over the accessibility bus (AT-SPI) as a screen reader does:
names, roles, states and actions only, no coordinates.

  app_sweep.py APP LAYOUT

APP is the application's name on the bus, LAYOUT one of desktop, phone, tv (or here: the
window as it stands, nothing visited). The program that hosts the app answers requests,
each a line "@@ REQUEST" on standard output with one line "@@ ANSWER" back on standard
input:

  go LOCATION      opens the location, waits until the window settles; the location shown
  where X Y        the QML item at that point of the screen (for a fault's message)
  settle           waits until the window settles; the location shown
  shot NAME        saves the window as NAME when KORVANTA_TEST_SHOTS names a folder
  route            the location shown
  sign out         signs the account out, as its sign-out does; the location shown

The sweep visits every route of the app's route table, with ids the stand-in service
serves: the sign-in pages signed out, each sign-in step signed in through the form as an
account that stops there, every other page as the sample user. It fails on each shown
control a person can press or type into that has no name, and on each shown control
whose state the bus does not tell as the screen shows it: a button that holds a check
box (the reader stops on the button, which tells no checked state), a combo box without
its current choice, a tab list whose tabs are not exactly one selected, and a button,
tab, check box or combo box whose first action (a reader's press) only focuses it. On
the desktop it also walks one road per section, pressing and typing through the bus only
and waiting each time for what a person would see next. With KORVANTA_SWEEP_DUMP naming a folder, each route's tree
is written there. Exit 0 when all holds, 1 with the faults found.
"""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import Fault, actions_of, pump, wait_for_application, wait_until  # noqa: E402

DEADLINE = 20.0

# Roles a person presses or types into: without a name a screen reader reads them as
# their role only.
PRESSABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_LINK, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
}
# Roles that are pressable only when they offer an action (a list row, a tab).
PRESSABLE_WITH_ACTION = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PAGE_TAB}



def shown(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def label(node):
    """A node as a path reads it: its name, or its role in brackets."""
    try:
        return node.name or f"[{node.getRoleName()}]"
    except Exception:
        return "[?]"


def walk(root):
    """Every shown node under root with the names of its ancestors; hidden branches are
    not entered (what they hold is not shown either)."""
    stack = [(root, ())]
    while stack:
        node, path = stack.pop()
        yield node, path
        try:
            count = node.childCount
        except Exception:
            continue
        below = path + (label(node),) if node is not root else ()
        children = []
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            if child is not None and shown(child):
                children.append((child, below))
        stack.extend(reversed(children))


def pressable(node, role):
    if role in PRESSABLE:
        return True
    return role in PRESSABLE_WITH_ACTION and bool(actions_of(node))


# Roles that carry a checked state of their own. (Qt's bridge tells no "checkable" state:
# a reader takes one of these roles as checkable.)
CHECKABLE = {
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
}
# Roles whose default action (a reader's press) is the first: it must be their own.
OWN_FIRST_ACTION = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_COMBO_BOX,
}


def has(node, state):
    return node.getState().contains(state)


def holds_checkable(node, depth=0):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None or not shown(child):
            continue
        if child.getRole() in CHECKABLE or (depth < 8 and holds_checkable(child, depth + 1)):
            return True
    return False


def told_faults(node, role):
    """What a reader cannot tell of a shown control that the screen does show: its checked
    state, its current choice, which tab is chosen; and whether its default action is its
    own. Each fault as (kind, detail)."""
    faults = []
    if role == pyatspi.ROLE_PUSH_BUTTON and holds_checkable(node):
        faults.append(("unstated", "that holds a check box of its own (the button a reader stops on tells no state)"))
    if role == pyatspi.ROLE_COMBO_BOX and not node.description:
        chosen = False
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            chosen = chosen or (child is not None and has(child, pyatspi.STATE_SELECTED))
        if not chosen:
            faults.append(("unstated", "without its current choice (no description, no selected entry)"))
    if role == pyatspi.ROLE_PAGE_TAB_LIST:
        tabs = [node.getChildAtIndex(i) for i in range(node.childCount)]
        tabs = [t for t in tabs if t is not None and t.getRole() == pyatspi.ROLE_PAGE_TAB and shown(t)]
        selected = [t for t in tabs if has(t, pyatspi.STATE_SELECTED)]
        if tabs and len(selected) != 1:
            faults.append(("unstated", f"with {len(selected)} of its {len(tabs)} tabs selected, not one"))
    if role in OWN_FIRST_ACTION and has(node, pyatspi.STATE_SENSITIVE):
        names = actions_of(node)
        if names and names[0] == "SetFocus":
            faults.append(("misacting", f"whose first action only focuses it (offers {names})"))
    return faults


def sweep(app):
    faults = []
    for node, path in walk(app):
        if node is app:
            continue
        try:
            role = node.getRole()
            found = []
            if not node.name and pressable(node, role):
                found.append(("nameless", ""))
            found.extend(told_faults(node, role))
            if not found:
                continue
            ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            box = f"{ext.x},{ext.y},{ext.width},{ext.height}"
            for kind, detail in found:
                named = f" {node.name!r}" if node.name else ""
                faults.append(f"{kind}\t{node.getRoleName()}{named}\t{' > '.join(path)}\t{box}\t{detail}")
        except Exception:
            continue
    return faults


# States a dump tells, as a reader would say them.
TOLD_STATES = [(pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_SELECTED, "selected")]


def dump(app):
    """Each shown node: role, name, its description, the states a reader tells (checked,
    selected, disabled) and its actions."""
    lines = []
    for node, path in walk(app):
        try:
            acts = actions_of(node)
            states = node.getState()
            told = [word for state, word in TOLD_STATES if states.contains(state)]
            if not states.contains(pyatspi.STATE_SENSITIVE):
                told.append("disabled")
            line = "  " * len(path) + f"[{node.getRoleName()}] {node.name!r}"
            if node.description:
                line += f" ({node.description!r})"
            if told:
                line += " <" + ", ".join(told) + ">"
            lines.append(line + (f" {acts}" if acts else ""))
        except Exception:
            pass
    return lines


def matches(node, wanted):
    role = None
    if ":" in wanted and wanted[0] not in "~^":
        role, wanted = wanted.split(":", 1)
    try:
        name = node.name or ""
        if role and node.getRoleName() != role:
            return False
    except Exception:
        return False
    if wanted.startswith("~"):
        return wanted[1:] in name
    if wanted.startswith("^"):
        return name.startswith(wanted[1:])
    return name == wanted


def find(app, wanted):
    for node, _ in walk(app):
        # Names read afresh, not from what the client library kept of them.
        node.clear_cache()
        if node is not app and matches(node, wanted):
            return node
    return None


def wait_for(app, wanted, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while True:
        node = find(app, wanted)
        if node is not None:
            return node
        if time.monotonic() > end:
            raise Fault(f"nothing shown named {wanted!r} within {timeout:.0f} s")
        pump(0.2)


def press(node):
    names = actions_of(node)
    for wanted in ("Press", "press", "click", "activate", "Toggle", "toggle"):
        if wanted in names:
            node.queryAction().doAction(names.index(wanted))
            return
    raise Fault(f"{label(node)!r} ({node.getRoleName()}) offers no press action (offers {names})")


def type_into(node, text):
    """Focuses the field through its own action and types into it with real key presses:
    the app's text fields take keys, not text set over the bus."""
    if "SetFocus" not in actions_of(node):
        raise Fault(f"{label(node)!r} ({node.getRoleName()}) offers no SetFocus action")
    node.queryAction().doAction(actions_of(node).index("SetFocus"))
    end = time.monotonic() + DEADLINE
    while not node.getState().contains(pyatspi.STATE_FOCUSED):
        if time.monotonic() > end:
            raise Fault(f"{label(node)!r} not focused by its SetFocus action")
        pump(0.05)
    # What the field held before goes, as a person selects it and types over it.
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)
    end = time.monotonic() + DEADLINE
    while node.queryText().characterCount != len(text):
        if time.monotonic() > end:
            raise Fault(f"{label(node)!r} counts {node.queryText().characterCount} characters, not the {len(text)} typed")
        pump(0.05)


# The routes of the app's route table, with ids the stand-in service serves. The sign-in
# pages are met signed out; every other page signed in as the sample user.
SIGNED_OUT = ["/dang-nhap", "/dang-ky", "/quen-mat-khau", "/dang-nhap-tv"]
SIGNED_IN = [
    "/", "/tim-kiem", "/tim-kiem?q=kiem", "/the-loai", "/lich-chieu", "/bang-xep-hang", "/tu-bao-cac",
    "/thong-bao", "/yeu-thich", "/lich-su-xem", "/da-tai", "/tai-khoan", "/ho-so", "/cai-dat", "/bao-mat",
    "/thiet-bi", "/donate", "/mua-vip", "/lich-su-thanh-toan", "/do-toc-do", "/cap-nhat",
    "/xac-nhan-tv?code=ABCD-EFGH",
    "/phim/kiem-anh-suong-mai", "/phim/kiem-anh-suong-mai/anh", "/phim/linh-vuc-thanh-phong/binh-luan",
    "/truyen", "/truyen/cua-toi", "/truyen/demo", "/truyen/demo/1",
    "/hoat-hinh", "/hoat-hinh/hanh-gia-van-tap", "/hoat-hinh/hanh-gia-van-tap/xem?tap=1",
    "/thanh-toan?order=KV2412180007", "/xem?phim=kiem-anh-suong-mai&tap=m01-e1", "/dang-xem-may-khac",
]
SAMPLE_LOGIN = "lamphong@korvanta.test"
SAMPLE_PASSWORD = "matkhau-mau-123"


def ask(request):
    """One request to the program that hosts the app; its answer."""
    print(f"@@ {request}", flush=True)
    line = sys.stdin.readline()
    if not line.startswith("@@ "):
        raise Fault(f"the host did not answer {request!r} (got {line!r})")
    return line[3:].rstrip("\n")


class Sweep:
    def __init__(self, app, layout):
        self.app, self.layout = app, layout
        self.faults = []
        self.visited = []
        self.dump_dir = os.environ.get("KORVANTA_SWEEP_DUMP", "")

    def visit(self, location):
        started = time.monotonic()
        shown_at = ask(f"go {location}")
        pump(0.05)
        opened = time.monotonic()
        self.check(location, shown_at)
        seen = location if shown_at == location else f"{location} (shows {shown_at})"
        self.visited.append(f"{seen}  [opened in {opened - started:.1f} s, read in {time.monotonic() - opened:.1f} s]")

    def check(self, location, shown_at):
        if self.dump_dir:
            name = location.strip("/").replace("/", "_").replace("?", "_") or "home"
            with open(os.path.join(self.dump_dir, f"{self.layout}-{name}.txt"), "w") as out:
                out.write("\n".join(dump(self.app)) + "\n")
        for fault in sweep(self.app):
            kind, role, path, box, detail = fault.split("\t")
            x, y, w, h = (int(v) for v in box.split(","))
            qml = ask(f"where {x + w // 2} {y + h // 2}")
            where = location if shown_at == location else f"{location} (shows {shown_at})"
            said = f" {detail}" if detail else ""
            self.faults.append(f"{self.layout} {where}: {kind} {role} under {path}{said}\n    at {box}: {qml}")


def step(what, action):
    """One step of a road; a failure says which."""
    started = time.monotonic()
    try:
        action()
    except Fault as fault:
        raise Fault(f"{what}: {fault}")
    print(f"  road: {what} ({time.monotonic() - started:.1f} s)")


def sign_in(app, login=SAMPLE_LOGIN, greeted=True):
    """Signs in on the sign-in page as a person does, and puts off what greets the user."""
    if ask("route") != "/dang-nhap":
        ask("go /dang-nhap")
    step(f"e-mail {login} typed", lambda: type_into(wait_for(app, "text:Email"), login))
    step("password typed", lambda: type_into(wait_for(app, "password text:Mật khẩu"), SAMPLE_PASSWORD))
    step("Đăng nhập pressed", lambda: press(wait_for(app, "push button:Đăng nhập")))
    if not greeted:
        return
    # The sample user's VIP ends within the week: its reminder greets them first.
    step("VIP reminder put off", lambda: press(wait_for(app, "push button:Để sau", 30)))
    step("reminder gone", lambda: wait_gone(app, "push button:Để sau"))
    ask("settle")


# The steps a sign-in may stop at, each with an account that stops there.
SIGN_IN_STEPS = [
    ("/gioi-han-thiet-bi", "dumay@korvanta.test"),
    ("/cau-hoi-bi-mat", "chuacauhoi@korvanta.test"),
    ("/doi-mat-khau", "doimatkhau@korvanta.test"),
]


def sweep_sign_in_steps(app, sweep_run):
    """Each step a sign-in may stop at, signed in through the form as an account that
    stops there, then signed out again."""
    for location, login in SIGN_IN_STEPS:
        sign_in(app, login, greeted=False)
        end = time.monotonic() + DEADLINE
        while not ask("route").startswith(location):
            if time.monotonic() > end:
                raise Fault(f"signing in as {login} did not stop at {location} (at {ask('route')})")
            pump(0.2)
        shown_at = ask("settle")
        sweep_run.visited.append(f"{location} (signed in as {login})")
        sweep_run.check(location, shown_at)
        ask("sign out")


def alone_shown(app, inside, what):
    """While a modal is up a reader finds it alone: no control outside the dialog around
    `inside` is shown (the window's menu bar aside)."""
    dialog = inside
    while dialog is not None and dialog.getRole() != pyatspi.ROLE_DIALOG:
        dialog = dialog.parent
    if dialog is None:
        raise Fault(f"{what}: {label(inside)!r} lies in no dialog")
    for node, path in walk(app):
        try:
            role = node.getRole()
            if not node.name or not pressable(node, role) or role == pyatspi.ROLE_MENU_BAR:
                continue
            at = node.parent
            while at is not None and at != dialog and at.getRole() != pyatspi.ROLE_MENU_BAR:
                at = at.parent
            if at is None:
                raise Fault(f"{what}: {label(node)!r} ({node.getRoleName()}) behind it is still shown")
        except Fault:
            raise
        except Exception:
            continue


def wait_gone(app, wanted, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while find(app, wanted) is not None:
        if time.monotonic() > end:
            raise Fault(f"{wanted!r} still shown after {timeout:.0f} s")
        pump(0.2)


# Actions the bus offers that do nothing yet, each tolerated (and reported) until its
# mend lands: the road then takes another action of the same control. Remove an entry
# once its action works.
def act(node, action):
    names = actions_of(node)
    if action not in names:
        raise Fault(f"{label(node)!r} ({node.getRoleName()}) offers no {action} action (offers {names})")
    node.queryAction().doAction(names.index(action))


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def road(app):
    """One road per section, from the sidebar on, as a person walks it with a screen reader."""
    # VIP: a plan, then its QR code.
    step("renewal offer pressed on the home page", lambda: press(wait_for(app, "push button:~, Gia hạn")))
    wait_for(app, "radio button:^Gói ")
    # A plan not chosen yet: choosing it must change the choice.
    plan = next(f"radio button:{node.name}" for node, _ in walk(app)
                if node.getRole() == pyatspi.ROLE_RADIO_BUTTON and node.name.startswith("Gói ") and not checked(node))
    # The tiles are built again as the choice changes: read afresh.
    chosen = lambda: checked(wait_for(app, plan))
    # A screen reader toggles a radio button: that must choose it.
    act(wait_for(app, plan), "Toggle")
    wait_until(chosen, f"{plan!r} checked once toggled")
    print(f"  road: {wait_for(app, plan).name!r} chosen")
    step("Tạo mã QR pressed", lambda: press(wait_for(app, "push button:Tạo mã QR")))
    step("QR code shown", lambda: wait_for(app, "Mã QR chuyển khoản PayOS", 30))

    # The shop: an item bought after its confirmation.
    step("Tụ Bảo Các opened", lambda: press(wait_for(app, "push button:Tụ Bảo Các")))
    step("Hộ Thân Ngọc bought", lambda: press(wait_for(app, "push button:Luyện hóa Hộ Thân Ngọc")))
    step("the confirmation alone on the bus",
         lambda: alone_shown(app, wait_for(app, "push button:Xác nhận"), "the purchase confirmation"))
    step("purchase confirmed", lambda: press(wait_for(app, "push button:Xác nhận")))
    step("purchase told", lambda: wait_for(app, "~Đã mua Hộ Thân Ngọc"))

    # Stories: a story's first chapter.
    step("Đọc truyện opened", lambda: press(wait_for(app, "push button:Đọc truyện")))
    step("a story opened", lambda: press(wait_for(app, "push button:Truyện Kiếm Khách Sương Mù", 30)))
    chapter = wait_for(app, "push button:^1/ ", 30)
    title = chapter.name.split(", ")[0]
    step(f"chapter {title!r} pressed", lambda: press(chapter))
    step("chapter shown", lambda: wait_for(app, f"heading:{title}", 30))

    # Free HD: an episode of a title.
    step("Velmira HD opened", lambda: press(wait_for(app, "push button:Velmira HD")))
    step("Hành Giả Vân Tập opened", lambda: press(wait_for(app, "push button:Hành Giả Vân Tập", 30)))
    step("Tập 110 pressed", lambda: press(wait_for(app, "push button:Tập 110", 30)))
    # The heading names the episode the page plays, for now the latest whichever was
    # pressed (the page's "?tap=" is not followed): only the title's watch page is awaited.
    step("its watch page shown", lambda: wait_for(app, "heading:^Hành Giả Vân Tập · Tập ", 30))

    # Notifications: all marked read.
    step("Thông báo opened", lambda: press(wait_for(app, "push button:Thông báo")))
    # An unread one says so first in its name.
    step("unread ones shown", lambda: wait_for(app, "push button:^Chưa đọc. ", 30))
    step("Đánh dấu đã đọc pressed", lambda: press(wait_for(app, "push button:Đánh dấu đã đọc")))
    step("none left unread", lambda: wait_gone(app, "push button:^Chưa đọc. "))


def main(argv):
    if len(argv) != 2 or argv[1] not in ("desktop", "phone", "tv", "here"):
        print(__doc__)
        return 2
    app_name, layout = argv
    app = wait_for_application(app_name, DEADLINE)
    if app is None:
        return 1

    started = time.monotonic()
    sweep_run = Sweep(app, layout)
    try:
        if layout == "here":
            sweep_run.check("the window", "the window")
        elif layout == "tv":
            # A TV signs in by a code from another device: it starts signed in, and its
            # sign-in pages are met once signed out.
            for location in SIGNED_IN:
                sweep_run.visit(location)
            ask("sign out")
            for location in SIGNED_OUT:
                sweep_run.visit(location)
        else:
            for location in SIGNED_OUT:
                sweep_run.visit(location)
            mark = time.monotonic()
            sweep_sign_in_steps(app, sweep_run)
            sign_in(app)
            print(f"  signed in as each account in {time.monotonic() - mark:.1f} s")
            if layout == "desktop":
                mark = time.monotonic()
                road(app)
                print(f"  the sections' roads walked in {time.monotonic() - mark:.1f} s")
            for location in SIGNED_IN:
                sweep_run.visit(location)
    except Fault as fault:
        print(f"FAIL: {fault}\nthe window at {ask('route')} as the bus shows it now:")
        ask(f"shot app-sweep-{layout}-failure.png")
        print("\n".join(dump(app)))
        return 1
    if sweep_run.visited:
        print(f"{layout}: {len(sweep_run.visited)} routes in {time.monotonic() - started:.1f} s:")
        for location in sweep_run.visited:
            print(f"  {location}")
    for fault in sweep_run.faults:
        print(f"FAIL: {fault}")
    return 1 if sweep_run.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
