#!/usr/bin/python3
"""The app at the desktop or phone layout driven by the keyboard only, as
tests/tv_road/tv_road_test.sh starts it: real X key events (Tab, Shift+Tab, F6, Return,
Space, Escape and typed text) into the window, nothing else. After every key exactly one
shown, named control holds the focus (key_road.App checks it over the accessibility
bus), and at each step the expected outcome is focused or shown: the start-up prompt
closed, a sign-in, the VIP reminder kept modal and closed with Escape, a title opened,
an episode played, the sign-out question kept modal, starting on its safe answer and
giving the focus back to its opener, Escape in the sidebar's search field leaving the focus
there, the in-page player's title line told and its play button pressed by Return and Space
while it plays, the in-page player's quality list opened and a quality chosen, another
episode played from its row, the full player moved on to the next episode and left with the
focus on that episode's row, a VIP plan chosen up to its QR code, a settings switch flipped
with Space and a choice made in its one modal dialog, a sign-out answered, and a new account
created (its security question chosen from the drop-down with arrows and Return) that lands
on its own account page with the focus there, from which the navigation is reached again.

Environment: as key_road.App, and KORVANTA_ROAD_LAYOUT (desktop or phone).
Exit 0 when the road holds, 1 with the first fault.
"""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import Fault, pump  # noqa: E402
from key_road import FOCUS_WAIT, PAGE_WAIT, RUN, App, describe, is_below, matches, player_frame, report_fault  # noqa: E402

LAYOUT = os.environ.get("KORVANTA_ROAD_LAYOUT", "desktop")
TAB, BACKTAB, RETURN, ESCAPE = "Tab", "shift+Tab", "Return", "Escape"
EMAIL, PASSWORD = "lamphong@korvanta.test", "matkhau-mau-123"
# The account the road creates: an address no earlier run took, on the same service too.
NEW_NAME, NEW_PASSWORD, NEW_ANSWER = "Người Thử Phím", "matkhau-moi-456", "Trường Làng Hoa"
NEW_EMAIL = f"phim-{os.getpid()}-{int(time.time())}@korvanta.test"


def named(node):
    """Every focused node must say what it is."""
    if not (node.name or "").strip():
        return f"the focus is on the nameless {describe(node)}"
    return None


def within(name):
    """Lies inside the node named `name` (a dialog, the sidebar)."""
    def test(node):
        try:
            at = node.parent
            for _ in range(80):
                if at is None:
                    return False
                if at.name == name:
                    return True
                at = at.parent
        except Exception:
            return False
        return False
    return test


# The navigation beside the pages: the sidebar, or the phone's bottom bar.
in_menu = within("Menu" if LAYOUT == "desktop" else "Điều hướng chính")


def in_page(node):
    return not in_menu(node)


def entry(label):
    return lambda node: in_menu(node) and matches(node, label)


def open_entry(app, label):
    """The navigation's entry `label`: on the desktop F6 moves between the sidebar and the
    page (Tab stays inside each); the phone's bottom bar lies on the Tab chain."""
    if LAYOUT == "desktop":
        node, _ = app.focus_state()
        if node is None or not in_menu(node):
            app.press("F6", in_menu, "F6 to the sidebar")
        app.press_until(TAB, entry(label), f"to the sidebar's {label}")
    else:
        app.press_until(BACKTAB, entry(label), f"to the bottom bar's {label}", limit=150)
    app.press(RETURN, what=f"opening {label}", wait=PAGE_WAIT)


def field_text(node):
    """The text a field holds, or None when it gives none (a password gives its mask)."""
    try:
        if node.getRoleName() == "password text":
            return None
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return None


def type_text(app, text):
    """Types into the focused field. xdotool types a letter outside the keyboard map by
    remapping a spare key for it, and on a loaded machine the field may read the key
    before the map changed and drop the letter: what the field holds is checked and,
    when a letter went missing, typed again over it."""
    for attempt in range(3):
        subprocess.run(["xdotool", "type", "--window", app.window, "--delay", "30", text], check=True)
        app.keys.append(f"type({len(text)})")
        node = app.settle(what="after typing")
        held = field_text(node)
        if held is None or held == text or attempt == 2:
            return node
        subprocess.run(["xdotool", "key", "--window", app.window, "ctrl+a", "BackSpace"], check=True)
        app.keys.append("retype")
        pump(0.3)
    return node


def wait_gone(app, name, what):
    end = pump_until(lambda: not app.showing_name(name), PAGE_WAIT)
    if not end:
        raise Fault(f"{what}: {name!r} is still shown")


def pump_until(done, wait):
    import time
    end = time.monotonic() + wait
    while not done():
        if time.monotonic() > end:
            return False
        pump(0.2)
    return True


def start_prompt(app):
    """The start-up update prompt: focus on its first button, Tab stays inside, and
    "Để sau" closes it leaving the focus on the page below."""
    app.wait_shown("Có bản cập nhật", "the start-up update prompt")
    app.settle("Cập nhật ngay", "the update prompt takes the focus", PAGE_WAIT)
    one_modal_dialog(app, "Có bản cập nhật", "the update prompt")
    app.press(TAB, "Để sau", "Tab on the update prompt")
    app.press(RETURN, what="Để sau on the update prompt")
    wait_gone(app, "Có bản cập nhật", "the update prompt after Để sau")
    app.settle(in_page, "after the update prompt closed: the focus on the page")


def open_sign_in(app):
    open_entry(app, "Tài khoản")
    app.wait_shown("Email", "the sign-in page")
    app.settle(in_page, "the sign-in page takes the focus")


def sign_in_page_and_back(app):
    """The sign-in page takes the focus on arrival, and Escape (the phone's back) goes
    back home with the focus on a control."""
    open_sign_in(app)
    app.press(ESCAPE, what="Escape on the sign-in page", wait=PAGE_WAIT)
    wait_gone(app, "Email", "the sign-in page after Escape")
    app.settle(what="back home from the sign-in page")


def sign_in(app):
    """The account entry opens the sign-in page with the focus on it; the form signs in."""
    open_sign_in(app)
    app.press_until(TAB, "Email", "to the email field")
    type_text(app, EMAIL)
    app.press_until(TAB, "Mật khẩu", "to the password field")
    type_text(app, PASSWORD)
    app.press(RETURN, what="signing in", wait=PAGE_WAIT)
    # The account page, or the VIP reminder over it.
    if not pump_until(lambda: app.showing_name("~VIP còn") or app.showing_name("Hồ sơ của Lâm Phong"), PAGE_WAIT):
        raise Fault("signing in: neither the account page nor the VIP reminder is shown")


def vip_reminder(app):
    """The reminder card is modal: named, the focus starts and stays on it, the page
    behind leaves the tree, and Escape closes it as "Để sau" does."""
    app.wait_shown("~VIP còn", "the VIP reminder")
    title = next(n for n in app.names() if n.startswith("VIP còn"))
    card = within(title)
    app.settle(card, "the VIP reminder takes the focus", PAGE_WAIT)
    one_modal_dialog(app, title, "the VIP reminder")
    for key in (TAB, TAB, TAB, BACKTAB):
        app.press(key, card, f"{key} on the VIP reminder")
    if app.showing_name("Hồ sơ của Lâm Phong"):
        raise Fault("the page behind the VIP reminder is still in the tree")
    app.press(ESCAPE, what="Escape on the VIP reminder")
    wait_gone(app, "~VIP còn", "the VIP reminder after Escape")
    app.wait_shown("Hồ sơ của Lâm Phong", "the account page after the VIP reminder")
    app.settle(in_page, "after the VIP reminder closed")


SIGN_OUT_QUESTION = "Đăng xuất khỏi máy này?"
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "menu item", "link", "page tab",
                 "list item", "combo box", "text", "password text", "entry", "slider", "spin button", "label"}


def alone_on_bus(app, modal, what):
    """While a modal is up a screen reader finds it alone: nothing of the page or the
    navigation behind it is shown on the bus (the window's menu bar aside)."""
    for node in app.shown_nodes():
        try:
            if node.getRoleName() in CONTROL_ROLES and node.name and not is_below(node, modal) \
                    and node.getRoleName() != "menu bar" and not within_role(node, "menu bar"):
                raise Fault(f"{what}: {describe(node)} behind it is still on the bus")
        except Fault:
            raise
        except Exception:
            continue


def within_role(node, role):
    try:
        at = node.parent
        for _ in range(80):
            if at is None:
                return False
            if at.getRoleName() == role:
                return True
            at = at.parent
    except Exception:
        return False
    return False


def one_modal_dialog(app, title, what):
    """The dialog up: one dialog node, named `title` and modal, inside no other dialog."""
    dialogs = [n for n in app.shown_nodes() if n.getRoleName() == "dialog"]
    named = [n for n in dialogs if n.name == title]
    if not named:
        raise Fault(f"{what}: no dialog named {title!r}")
    if len(dialogs) != 1:
        raise Fault(f"{what}: {len(dialogs)} dialog nodes: " + ", ".join(describe(n) for n in dialogs))
    if not named[0].getState().contains(pyatspi.STATE_MODAL):
        raise Fault(f"{what}: the dialog is not told modal")
    return named[0]


def sign_out_question(app):
    """The sign-out question: one modal dialog named by its title, the focus on its safe
    answer and kept inside; Escape closes it as its cancel does and gives the focus back
    to its opener."""
    opener = app.press_until(TAB, lambda n: in_page(n) and matches(n, "Đăng xuất"), "to Đăng xuất", limit=80)
    app.press(RETURN, what="Đăng xuất")
    app.wait_shown(SIGN_OUT_QUESTION, "the sign-out question")
    dialogs = [one_modal_dialog(app, SIGN_OUT_QUESTION, "the sign-out question")]
    inside = lambda node: is_below(node, dialogs[0])  # noqa: E731
    app.settle(lambda n: inside(n) and matches(n, "Hủy"), "the sign-out question starts on Hủy")
    alone_on_bus(app, dialogs[0], "the sign-out question")
    for key in (TAB, TAB, BACKTAB):
        app.press(key, inside, f"{key} on the sign-out question")
    app.press(ESCAPE, what="Escape on the sign-out question")
    wait_gone(app, SIGN_OUT_QUESTION, "the sign-out question after Escape")
    app.settle(lambda n: matches(n, opener.name) and in_page(n), "the focus back on Đăng xuất")


def search_escape(app):
    """Ctrl+K puts the focus in the sidebar's search field; Escape there leaves it on the
    field and never in the page."""
    app.press("ctrl+k", lambda n: in_menu(n) and matches(n, "Tìm phim"), "Ctrl+K: the search field")
    type_text(app, "kiem")
    app.press(ESCAPE, lambda n: in_menu(n) and matches(n, "Tìm phim"), "Escape in the search field: the focus stays")


def open_title(app):
    """Home, a title's page, an episode played, and Escape back to the title's page."""
    open_entry(app, "Trang chủ")
    app.wait_shown("Chi tiết và tải về", "the home page")
    app.settle(in_page, "home takes the focus")
    app.press_until(TAB, "Chi tiết và tải về", "to a title's details", limit=80)
    app.press(RETURN, what="opening the title", wait=PAGE_WAIT)
    app.wait_shown("Thêm vào yêu thích", "the title's page")
    app.settle(in_page, "the title's page takes the focus")


def play_episode(app):
    """An episode played from the title's page: the player plays in the page and the
    focus goes on to a control of it, not to the button that went out of sight."""
    # The page opens at its top; its watch button (the first episode, or the one to go
    # on with) follows.
    app.press_until(TAB, "~Xem tập", "to the title's watch button", limit=10)
    app.press(RETURN, what="playing an episode", wait=PAGE_WAIT)
    if not pump_until(lambda: app.showing_name("Thanh tiến độ"), PAGE_WAIT):
        raise Fault("playing an episode: no player is shown")
    app.settle(in_page, "the player's page holds the focus")


def small_player_toggle(app):
    """The small player in the title's page tells what plays as a title line, and its play
    button is on the bus and on the Tab chain also once the controls have hidden: Return
    and Space press it as a click does, the focus staying on it as its name follows."""
    if not pump_until(lambda: app.showing_name("~ · Tập "), PAGE_WAIT):
        raise Fault("the small player tells no title line ('… · Tập N')")
    pump(3.5)  # the controls hide while it plays
    names = ("Tạm dừng", "Phát")
    toggle = lambda n: in_page(n) and n.name in names  # noqa: E731
    node, _ = app.focus_state()
    if node is None or not toggle(node):
        key = BACKTAB
        target = next((n for n in app.shown_nodes() if n.name in names), None)
        if target is None:
            raise Fault("the small player's play button is not on the bus while it plays")
        try:
            here = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            there = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            key = TAB if there.y > here.y else BACKTAB
        except Exception:
            pass
        node = app.press_until(key, toggle, "to the small player's play button", limit=20)
    first = node.name
    other = names[1] if first == names[0] else names[0]
    app.press(RETURN, other, f"Return on {first}: the focus kept on the button, now {other}")
    app.press("space", first, f"Space on {other}: the focus kept on the button, now {first}")


def checked(node):
    try:
        node.clear_cache()
        return node.getState().contains(pyatspi.STATE_CHECKED)
    except Exception:
        return None


def slider_value(app, name):
    for node in app.shown_nodes():
        try:
            if node.name == name and node.getRoleName() == "slider":
                return node.queryValue().currentValue
        except Exception:
            continue
    return None


def slider_moves(app, name, key, before, what):
    """The slider `name` tells another value after `key` (the outcome on the bus)."""
    if not pump_until(lambda: slider_value(app, name) not in (None, before), FOCUS_WAIT):
        raise Fault(f"{what}: {name!r} still tells {before} after {key}")


def toward(app, name):
    """Tab when the control `name` lies below the focus, else Shift+Tab."""
    node, _ = app.focus_state()
    target = next((n for n in app.shown_nodes() if n.name == name), None)
    try:
        here = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        there = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return TAB if there.y > here.y else BACKTAB
    except Exception:
        return TAB


def player_keys(app):
    """The player in the title's page: Tab reaches its bar also while it plays (the focus
    coming in shows it), a quality chosen from its list gives the focus back to a named
    control, and Return on another episode's row plays it with the focus kept on the row."""
    app.press_until(toward(app, "Chất lượng"), lambda n: in_page(n) and matches(n, "Chất lượng"), "to Chất lượng",
                    limit=20)
    app.press(RETURN, lambda n: "menu" in n.getRoleName(), "Return on Chất lượng: its list opens with the focus in it")
    app.press("Down", what="Down in the quality list")
    app.press(RETURN, in_page, "a quality chosen: the focus on a named control")
    full_player(app)
    app.press_until(TAB, "~Tập 2,", "to the second episode's row", limit=40)
    app.press(RETURN, lambda n: matches(n, "~Tập 2,") and "đang phát" in (n.name or ""),
              "Return on the second episode's row: it plays, the focus kept on it", wait=PAGE_WAIT)
    next_in_full_player(app)


def playing_row(episode):
    return lambda n: in_page(n) and matches(n, f"~Tập {episode},") and "đang phát" in (n.name or "")


def next_in_full_player(app):
    """N in the full player plays the next episode; Escape then leaves it with the focus
    on that episode's row, the one playing now, not on the row it was opened from."""
    app.press_until(BACKTAB, lambda n: in_page(n) and matches(n, "Toàn màn hình"), "back to Toàn màn hình", limit=40)
    app.press(RETURN, player_frame, "Return on Toàn màn hình: the full player holds the focus", wait=PAGE_WAIT)
    app.press("n", lambda n: player_frame(n) and "Tập 3" in (n.name or ""), "N in the full player: the next episode",
              wait=PAGE_WAIT)
    app.press(ESCAPE, playing_row(3), "Escape leaves the full player: the focus on the playing episode's row",
              wait=PAGE_WAIT)


def full_player(app):
    """The small player's "Toàn màn hình" opens the full player with the focus on it,
    named by what plays; its keys seek and step the volume, as its sliders tell; Escape
    leaves it with the focus back on "Toàn màn hình"."""
    app.press_until(TAB, lambda n: in_page(n) and matches(n, "Toàn màn hình"), "to Toàn màn hình", limit=6)
    app.press(RETURN, player_frame, "Return on Toàn màn hình: the full player holds the focus", wait=PAGE_WAIT)
    for key, slider in (("Down", "Âm lượng"), ("Up", "Âm lượng"), ("Left", "Thanh tiến độ")):
        before = slider_value(app, slider)
        app.press(key, player_frame, f"{key} in the full player")
        slider_moves(app, slider, key, before, f"{key} in the full player")
    app.press(ESCAPE, lambda n: in_page(n) and matches(n, "Toàn màn hình"),
              "Escape leaves the full player: the focus back on Toàn màn hình", wait=PAGE_WAIT)
    if not pump_until(lambda: not app.showing_name("Âm lượng"), PAGE_WAIT):
        raise Fault("Escape in the full player: it is still shown")


def settings_switch(app):
    """Settings opened from the account page take the focus, and Space on a switch row
    flips it with the focus kept there."""
    open_entry(app, "Tài khoản")
    # The phone's settings row lies below the first screen: Tab scrolls to it.
    app.wait_shown("Cài đặt" if LAYOUT == "desktop" else "Gia hạn", "the account page")
    # (The phone's bar entry of the page already shown keeps the focus.)
    app.settle(in_page if LAYOUT == "desktop" else None, "the account page takes the focus")
    app.press_until(TAB, lambda n: in_page(n) and matches(n, "Cài đặt"), "to Cài đặt", limit=40)
    app.press(RETURN, what="opening Cài đặt", wait=PAGE_WAIT)
    app.wait_shown("Tự phát tập tiếp theo", "the settings page")
    # A new page starts at its top: its first control, "Quay lại", not the row standing
    # where the account page's link stood.
    app.settle(lambda n: in_page(n) and matches(n, "Quay lại"), "the settings page takes the focus on Quay lại")
    row = app.press_until(TAB, "Tự phát tập tiếp theo", "to the autoplay switch", limit=40)
    before = checked(row)
    for flip in (1, 2):
        row = app.press("space", "Tự phát tập tiếp theo", f"Space {flip} on the autoplay switch")
        if not pump_until(lambda: checked(row) == (before if flip == 2 else not before), FOCUS_WAIT):
            raise Fault(f"Space {flip} on the autoplay switch: its checked state did not flip")
    # A choice row: its dialog starts on the current option, and the option chosen gives
    # the focus back to the row, which tells its new value.
    row = app.press_until(TAB, "Bước tua", "to the seek step row", limit=40)
    # The row tells its value, then its small print.
    shown_value = lambda: (row.description or "").split(", ")[0]
    value = shown_value()
    app.press(RETURN, lambda n: n.getRoleName() == "radio button" and matches(n, value),
              "the seek step's choices start on the current one")
    one_modal_dialog(app, "Bước tua", "the seek step's choices")
    app.press("Down", lambda n: n.getRoleName() == "radio button" and not matches(n, value),
              "Down to another seek step")
    row = app.press(RETURN, "Bước tua", "choosing a seek step gives the focus back to its row")
    if not pump_until(lambda: shown_value() and shown_value() != value, FOCUS_WAIT):
        raise Fault(f"the seek step row still tells {value!r} after a choice")


def mark_read(app):
    """The notifications: "Đánh dấu đã đọc" marks them all read (no row tells "Chưa đọc"
    any more) and the focus stays on a named control of the page."""
    open_entry(app, "Thông báo")
    app.wait_shown("Đánh dấu đã đọc", "the notifications page")
    app.settle(in_page, "the notifications page takes the focus")
    app.press_until(TAB, lambda n: in_page(n) and matches(n, "Đánh dấu đã đọc"), "to Đánh dấu đã đọc", limit=10)
    app.press(RETURN, in_page, "Đánh dấu đã đọc: the focus on the page")
    if not pump_until(lambda: not any(n.startswith("Chưa đọc") for n in app.names()), PAGE_WAIT):
        raise Fault("Đánh dấu đã đọc: a notification still tells Chưa đọc")


QR_HINT = 'Bấm "Tạo mã QR" để hiện mã chuyển khoản.'


def vip_purchase(app):
    """The account page's renewal: the VIP purchase page takes the focus, the plans are
    one Tab stop whose arrows pick, Space on a plan keeps the focus there, and "Tạo mã QR"
    shows the code with the focus on a control."""
    open_entry(app, "Tài khoản")
    app.wait_shown("Gia hạn bằng QR", "the account page")
    app.settle(in_page, "the account page takes the focus")
    app.press_until(TAB, "Gia hạn bằng QR", "to Gia hạn bằng QR", limit=40)
    app.press(RETURN, what="Gia hạn bằng QR", wait=PAGE_WAIT)
    app.wait_shown("Tạo mã QR", "the VIP purchase page")
    app.settle(in_page, "the VIP purchase page takes the focus")
    # The plans are one radio group: Tab stops on the selected one, Down picks the next.
    app.press_until(TAB, lambda n: n.getRoleName() == "radio button" and matches(n, "~Gói "),
                    "to the selected plan", limit=10)
    app.press_until("Down", "~Gói 12 tháng", "Down to the 12-month plan", limit=3)
    app.press("space", "~Gói 12 tháng", "Space on the 12-month plan")
    app.press_until(TAB, "Tạo mã QR", "to Tạo mã QR", limit=10)
    app.press(RETURN, what="Tạo mã QR", wait=PAGE_WAIT)
    wait_gone(app, QR_HINT, "the QR code after Tạo mã QR")
    app.settle(in_page, "the QR code shown: the focus on the page")


def settings_back(app):
    """The phone's settings page has no bottom bar (only tab and title pages have it):
    Escape leaves it, back on the account page with the focus on "Cài đặt"."""
    app.press(ESCAPE, lambda n: in_page(n) and matches(n, "Cài đặt"),
              "Escape on the settings page: back on the account page's Cài đặt", wait=PAGE_WAIT)
    wait_gone(app, "Tự phát tập tiếp theo", "the settings page after Escape")


def sign_out(app):
    """The account page's sign-out, answered: the sign-in page takes over with the focus
    on it."""
    open_entry(app, "Tài khoản")
    app.wait_shown("~Hồ sơ của", "the account page")
    app.settle(in_page if LAYOUT == "desktop" else None, "the account page takes the focus")
    app.press_until(TAB, lambda n: in_page(n) and matches(n, "Đăng xuất"), "to Đăng xuất", limit=80)
    app.press(RETURN, what="Đăng xuất")
    app.wait_shown(SIGN_OUT_QUESTION, "the sign-out question")
    question = next(n for n in app.shown_nodes() if n.getRoleName() == "dialog" and n.name == SIGN_OUT_QUESTION)
    inside = lambda node: is_below(node, question)  # noqa: E731
    app.settle(lambda n: inside(n) and matches(n, "Hủy"), "the sign-out question starts on Hủy")
    app.press_until(TAB, lambda n: inside(n) and matches(n, "Đăng xuất"), "to the question's Đăng xuất", limit=4)
    app.press(RETURN, what="signing out", wait=PAGE_WAIT)
    wait_gone(app, SIGN_OUT_QUESTION, "the sign-out question after its answer")
    app.wait_shown("Email", "the sign-in page after signing out")
    app.settle(in_page, "the sign-in page after signing out takes the focus", PAGE_WAIT)


def selected_entry(app):
    """The entry of the open drop-down list told selected, or None."""
    for node in app.shown_nodes():
        try:
            if node.getRoleName() == "list item" and node.getState().contains(pyatspi.STATE_SELECTED):
                return node.name
        except Exception:
            continue
    return None


def create_account(app):
    """On the sign-in page, the form switched to registering, every field typed, the
    security question chosen in its drop-down by keys, and "Tạo tài khoản": the new
    account is signed in and its own account page holds the focus."""
    app.wait_shown("Email", "the sign-in page")
    switch = "Đăng ký"
    app.press_until(TAB, lambda n: in_page(n) and matches(n, switch), f"to {switch}", limit=12)
    app.press(RETURN, what=f"Return on {switch}")
    app.wait_shown("Tạo tài khoản mới", "the registration form")
    for field, text in (("Tên hiển thị", NEW_NAME), ("Email", NEW_EMAIL), ("Mật khẩu", NEW_PASSWORD)):
        app.press_until(TAB, field, f"to the {field} field", limit=8)
        type_text(app, text)
    picker = app.press_until(TAB, "Câu hỏi", "to the security question's drop-down", limit=4)
    first = picker.description
    # Return opens the list and the focus stays on the drop-down, which tells the entry
    # the arrows are on; Return chooses it.
    app.press(RETURN, "Câu hỏi", "Return on Câu hỏi")
    if not pump_until(lambda: selected_entry(app) == first, FOCUS_WAIT):
        raise Fault(f"Return on Câu hỏi: no open list tells {first!r} selected")
    app.press("Down", "Câu hỏi", "Down in the question list")
    if not pump_until(lambda: selected_entry(app) not in (None, first), FOCUS_WAIT):
        raise Fault("Down in the question list: the entry told selected did not move")
    chosen = selected_entry(app)
    picker = app.press(RETURN, "Câu hỏi", "Return chooses a question, the focus kept on the drop-down")
    if not pump_until(lambda: selected_entry(app) is None and picker.description == chosen, FOCUS_WAIT):
        raise Fault(f"choosing {chosen!r}: the drop-down tells {picker.description!r}")
    app.press_until(TAB, "Câu trả lời", "to the answer field", limit=4)
    type_text(app, NEW_ANSWER)
    app.press_until(TAB, "Tạo tài khoản", "to Tạo tài khoản", limit=4)
    app.press(RETURN, what="creating the account", wait=PAGE_WAIT)
    if not pump_until(lambda: app.showing_name(f"Hồ sơ của {NEW_NAME}"), PAGE_WAIT):
        app.shot("fault")
        raise Fault(f"creating the account: the new account's page is not shown ({NEW_EMAIL})")
    app.settle(in_page, "the new account's page takes the focus", PAGE_WAIT)


def after_account(app):
    """The new user goes on: the navigation is reached by keys (F6 on the desktop) and
    its home opens."""
    open_entry(app, "Trang chủ")
    if LAYOUT == "desktop":
        app.wait_shown("Chi tiết và tải về", "the home page of the new account")
    # The phone's home has its own top bar: the bell, "Thông báo" or with the unread count.
    elif not pump_until(lambda: any(n == "Thông báo" or n.startswith("Thông báo, ") for n in app.names()), PAGE_WAIT):
        raise Fault("the home page of the new account: no bell of the home top bar is shown")
    app.settle(in_page, "home takes the focus")


ROADS = {
    "desktop": [start_prompt, sign_in, vip_reminder, sign_out_question, search_escape, open_title, play_episode,
                small_player_toggle, player_keys, vip_purchase, settings_switch, mark_read, sign_out,
                create_account, after_account],
    "phone": [start_prompt, sign_in_page_and_back, sign_in, vip_reminder, sign_out_question, settings_switch,
              settings_back, sign_out, create_account, after_account],
}


def main():
    app = None
    try:
        app = App()
        app.place_check = lambda _app, node: named(node)
        for road in ROADS[LAYOUT]:
            road(app)
        print(f"keyboard road ({LAYOUT}, {RUN}): {len(app.keys)} keys")
    except Fault as fault:
        report_fault(app, fault, f"FAIL ({LAYOUT})")
        return 1
    finally:
        if app:
            app.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
