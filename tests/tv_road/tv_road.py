#!/usr/bin/python3
"""The TV app driven by a remote only, as tv_road_test.sh starts it: real X key events
(arrows, Return for OK, Escape for Back) into the window, nothing else. After every key
exactly one item has the focus (the focused state over the accessibility bus: the
deepest focused node; the scopes around it are marked focused too) and it lies on the
screen. The road closes the start-up dialog, walks every sidebar entry and one road per
section, and checks that Back returns where the user came from.

Environment: KORVANTA_TV_ROAD_HOST (the program), KORVANTA_TV_ROAD_WORK (a folder for
its output), KORVANTA_TV_ROAD_RUN (bare or openbox, for the messages),
KORVANTA_TV_ROAD_ONLY (some roads only, see ONLY). Exit 0 when the road holds, 1 with
the first fault.
"""
import json
import os
import re
import ssl
import subprocess
import sys
import time
import urllib.error
import urllib.request

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_bus import Fault, pump  # noqa: E402
from key_road import (APP, BACK, DOWN, FOCUS_WAIT, LEFT, OK, PAGE_WAIT, RIGHT, RUN, UP, WORK, App,  # noqa: E402,F401
                      describe, is_below, matches, on_surface, player_frame, report_fault)

def in_sidebar(node):
    try:
        at = node.parent
        for _ in range(80):
            if at is None:
                return False
            if at.name == "Menu TV":
                return True
            at = at.parent
    except Exception:
        return False
    return False


def sidebar_shown_whole(app, node):
    """The column scrolls to its focused entry: a short screen shows it whole."""
    if in_sidebar(node) and not app.whole_on_screen(node):
        return f"the sidebar's {describe(node)} is not whole on the screen"
    return None


def sidebar_entry(label):
    return lambda node: in_sidebar(node) and matches(node, label)


def in_page(node):
    return not in_sidebar(node)


# The sidebar's entries, top to bottom (the shop's while the configuration has it on).
SIDEBAR = ["Tìm", "Trang chủ", "Thể loại", "Lịch chiếu", "Velmira HD, miễn phí", "Tụ Bảo Các", "Đọc truyện", "Yêu thích", "Tài khoản"]


def to_sidebar(app, what):
    """Back from a page: the focus goes to the sidebar (where it is already, nothing:
    Back there would go Home)."""
    node, _ = app.focus_state()
    if node is not None and in_sidebar(node):
        return node
    return app.press(BACK, in_sidebar, f"{what}: Back to the sidebar")


def open_entry(app, label):
    """From the sidebar, the entry named `label`, opened with OK."""
    node, _ = app.focus_state()
    if node is None or not in_sidebar(node):
        raise Fault(f"opening {label}: the focus is not in the sidebar ({describe(node)})")
    order = [entry for entry in SIDEBAR if app.showing_name(entry)]
    current = node.name
    key = DOWN if current not in order or order.index(label) > order.index(current) else UP
    app.press_until(key, sidebar_entry(label), f"to the sidebar's {label}")
    return app.press(OK, what=f"opening {label}", wait=PAGE_WAIT)


def close_start_dialog(app, way):
    """The start-up update prompt, closed by `way`: its two buttons or Back."""
    app.wait_shown("Có bản cập nhật", "the start-up update prompt")
    app.settle(in_page, "the update prompt takes the focus", PAGE_WAIT)
    if way == BACK:
        app.press(BACK, what="Back on the update prompt")
    else:
        app.press_until(DOWN, way, f"to {way!r} on the update prompt")
        app.press(OK, what=f"{way!r} on the update prompt")
    end = time.monotonic() + PAGE_WAIT
    while app.showing_name("Có bản cập nhật"):
        if time.monotonic() > end:
            raise Fault(f"the update prompt stays after {way!r}")
        pump(0.2)
    # The home page under it is reachable: the focus is on it, and the arrows move it.
    app.settle(what=f"after the update prompt closed by {way!r}")
    app.press(DOWN, what=f"Down after the update prompt closed by {way!r}")


SIGN_IN_PAGE = "Đăng nhập bằng điện thoại"


def walk_sidebar(app, signed_in):
    """Every sidebar entry opened in turn; Back moves the focus to the sidebar, and Back
    in the sidebar goes to Home. Signed out, the entries that need an account open the
    TV sign-in page, which holds the focus, and Back there goes home."""
    to_sidebar(app, "home")
    for label in SIDEBAR:
        if not app.showing_name(label):
            continue
        open_entry(app, label)
        if not signed_in and label in ("Yêu thích", "Tài khoản"):
            app.wait_shown(SIGN_IN_PAGE, f"{label} signed out")
            app.settle("~Mã đăng nhập ", f"{label} signed out: the sign-in code holds the focus")
            app.press(BACK, in_page, f"{label} signed out: Back leaves the sign-in page")
            app.wait_shown("~Xem tập", f"{label} signed out: Back goes home")
            to_sidebar(app, "home")
            app.press_until(UP, sidebar_entry("Trang chủ"), "back to Trang chủ")
            continue
        node, _ = app.focus_state()
        if in_page(node):
            to_sidebar(app, label)
        app.settle(sidebar_entry(label), f"{label}: the focus back on its own entry")
        if label != "Trang chủ":
            app.press(BACK, sidebar_entry("Trang chủ"), f"{label}: Back in the sidebar goes Home")


def to_entry(app, label):
    """From a page or the sidebar, the sidebar entry `label` opened."""
    to_sidebar(app, f"to {label}")
    return open_entry(app, label)


def road_announcement(app):
    """The home's announcement banner: its detail closed by "Đóng", then by Back; the
    focus comes back to the banner each time."""
    to_entry(app, "Trang chủ")
    banner = "~Thông báo: "
    for way in ("Đóng", BACK):
        # Right from the sidebar's top entry goes into the page (the banner beside it, or
        # the element the page remembers); Up from there reaches the banner at its top.
        to_sidebar(app, "to the announcement banner")
        app.press_until(UP, sidebar_entry("Tìm"), "to the sidebar's top entry")
        app.press(RIGHT, in_page, "into the page from the sidebar's top entry")
        app.press_until(UP, banner, "Up to the announcement banner", limit=8)
        app.press(OK, "Đóng", "the announcement's detail: Đóng takes the focus")
        app.press(OK if way == "Đóng" else BACK, banner, f"the announcement's detail closed by {way!r}")
    app.press(DOWN, lambda node: in_page(node) and not matches(node, banner), "Down from the banner into Home")


def road_account(app):
    """The account hub: "Bảo mật" and back by its "Quay lại", the licences and back by
    Back, the ranking list walked down and back."""
    to_entry(app, "Tài khoản")
    app.settle("Lịch sử xem", "the account hub's first row takes the focus")
    app.shot("account-hub")
    app.press_until(DOWN, "Hồ sơ", "to Hồ sơ")
    app.press(RIGHT, "Bảo mật", "to Bảo mật")
    app.press(OK, in_page, "Bảo mật opened", PAGE_WAIT)
    app.wait_shown("~Đổi mật khẩu", "the security page")
    app.press_until(UP, "Quay lại", "to the security page's Quay lại")
    app.press(OK, "Bảo mật", "Quay lại from Bảo mật: the focus back on Bảo mật", PAGE_WAIT)
    app.wait_shown("Giấy phép mã nguồn mở", "Quay lại from Bảo mật: the account hub")
    app.press(LEFT, "Hồ sơ", "Left in the account hub after Bảo mật")
    app.press_until(DOWN, "Giấy phép mã nguồn mở", "to Giấy phép mã nguồn mở", limit=12)
    app.press(OK, in_page, "the licences opened", PAGE_WAIT)
    app.press(BACK, "Giấy phép mã nguồn mở", "Back from the licences: the focus back on their entry", PAGE_WAIT)
    app.wait_shown("Bảo mật", "Back from the licences: the account hub")
    app.press(UP, in_page, "Up in the account hub after the licences")
    # The ranking list, row by row: every step keeps the focus on screen.
    app.press_until(UP, "Lịch sử xem", "to Lịch sử xem", limit=12)
    road_account_lists(app)
    app.press(RIGHT, "Bảng xếp hạng", "to Bảng xếp hạng")
    app.press(OK, in_page, "the ranking opened", PAGE_WAIT)
    app.wait_shown("~Hạng 1,", "the ranking list")
    # Down to the last row and past it: the focus stays on a row.
    for row in range(12):
        app.press(DOWN, "~Hạng ", f"the ranking list, row {row + 2}")
    # The hub opened it: Back returns onto its row.
    app.press(BACK, "Bảng xếp hạng", "Back from the ranking: the focus back on its entry", PAGE_WAIT)
    to_sidebar(app, "the account hub")


def road_account_lists(app):
    """The hub's watch history, notifications and payment history: in each, Up from the
    list reaches the header's buttons (after the history was walked down and up), and
    its "Quay lại" returns to the hub onto the entry that opened it. Then the VIP plans,
    walked and left by Back."""
    app.press(OK, in_page, "Lịch sử xem opened", PAGE_WAIT)
    app.wait_shown("Xóa lịch sử", "the watch history")
    app.settle(in_page, "the watch history takes the focus", PAGE_WAIT)
    for step in range(4):
        app.press(DOWN, in_page, f"down the watch history, step {step + 1}")
    header = lambda node: matches_any(node, ["Quay lại", "Xóa lịch sử"])
    app.press_until(UP, header, "up the watch history to its header", limit=12)
    app.press_until(RIGHT, "Xóa lịch sử", "along the header to Xóa lịch sử", limit=3)
    app.press(LEFT, "Quay lại", "to the watch history's Quay lại")
    app.press(OK, "Lịch sử xem", "Quay lại from the watch history: the focus back on its entry", PAGE_WAIT)
    # Back does what Quay lại does: the page has no sidebar entry, the hub opened it.
    app.press(OK, in_page, "Lịch sử xem opened again", PAGE_WAIT)
    app.wait_shown("Xóa lịch sử", "the watch history again")
    app.press(BACK, "Lịch sử xem", "Back from the watch history: the focus back on its entry", PAGE_WAIT)
    # Two entries a line: Thông báo lies below Lịch sử xem.
    app.press(DOWN, "Thông báo", "to Thông báo")
    app.press(OK, in_page, "Thông báo opened", PAGE_WAIT)
    app.wait_shown("Chọn loại thông báo", "the notifications")
    app.settle(in_page, "the notifications take the focus", PAGE_WAIT)
    app.press_until(UP, lambda node: matches_any(node, ["Quay lại", "Đánh dấu đã đọc tất cả", "Chọn loại thông báo"]),
                    "up the notifications to their header", limit=12)
    app.press_until(RIGHT, "Chọn loại thông báo", "along the header to Chọn loại thông báo", limit=4)
    app.press(LEFT, "Đánh dấu đã đọc tất cả", "along the header to Đánh dấu đã đọc tất cả")
    app.press(DOWN, in_page, "down into the notifications")
    app.press(BACK, "Thông báo", "Back from the notifications: the focus back on their entry", PAGE_WAIT)
    app.press(DOWN, "~Mua VIP", "to Mua VIP")
    app.press(RIGHT, "Lịch sử thanh toán", "to Lịch sử thanh toán")
    app.press(OK, in_page, "Lịch sử thanh toán opened", PAGE_WAIT)
    app.settle(in_page, "the payment history takes the focus", PAGE_WAIT)
    app.press_until(UP, "Quay lại", "up the payment history to its Quay lại", limit=12)
    app.press(OK, "Lịch sử thanh toán", "Quay lại from the payment history: the focus back on its entry", PAGE_WAIT)
    # The VIP plans: the proposed one takes the focus, the arrows move among them, and
    # Back (the page keeps no Back of its own) goes to the sidebar's Tài khoản.
    app.press(LEFT, "~Mua VIP", "to Mua VIP")
    app.press(OK, "~6 tháng, ", "the VIP plans opened: the proposed plan takes the focus", PAGE_WAIT)
    app.press(DOWN, "~12 tháng, ", "Down to the next plan")
    app.press(UP, "~6 tháng, ", "Up back to the proposed plan")
    app.press(BACK, sidebar_entry("Tài khoản"), "Back from the VIP plans to the sidebar's Tài khoản")
    # The hub comes back as it was (it stayed under the plans), so nothing in it takes
    # the focus by itself: Right goes into it.
    node = app.press(OK, lambda node: in_page(node) or matches(node, "Tài khoản"), "Tài khoản again", PAGE_WAIT)
    if in_sidebar(node):
        # Into the row last used, not the one level with the sidebar's entry.
        # A hub made anew has none: its first row.
        app.press(RIGHT, lambda node: matches_any(node, ["Lịch sử xem", "Mua VIP, Quét QR"]),
                  "Right from the sidebar into the hub: its first row or the row last used")
    app.press_until(UP, lambda node: matches_any(node, ["Lịch sử xem", "Bảng xếp hạng"]), "up to the hub's first line", limit=12)
    app.press_until(LEFT, "Lịch sử xem", "to Lịch sử xem", limit=2)


def road_free_hd(app):
    """The free HD grid walked down past the first screen, a title, and the watch page
    of its newest episode; Back from there goes to the sidebar."""
    to_entry(app, "Velmira HD, miễn phí")
    app.settle(in_page, "the free HD grid takes the focus", PAGE_WAIT)
    for row in range(8):
        app.press(DOWN, in_page, f"the free HD grid, row {row + 2}")
    app.press(OK, "Xem tập mới nhất", "a free HD title opened", PAGE_WAIT)
    app.press(OK, in_page, "the free HD watch page opened", PAGE_WAIT)
    to_sidebar(app, "the free HD watch page")


# The home's first row of titles, and one of them that plays without VIP.
FIRST_ROW = ("Vạn Cổ Tinh Hà", "Ma Pháp Trường Ca", "Thần Y Tiểu Trấn", "Truyền Thuyết Núi Tản",
             "Cô Gái Và Chú Cáo Lửa", "Tam Giới Phong Vân")
FREE_TITLE = "Vạn Cổ Tinh Hà"
PLAY_PAUSE = ("Tạm dừng", "Phát")


def watch_button(node):
    """The title page's watch button ("Xem tiếp …", "Xem lại …", "Xem …")."""
    try:
        name = node.name or ""
    except Exception:
        return False
    return name.startswith("Xem ") and not name.startswith(("Xem ảnh", "Xem tập mới nhất"))


def play_pause(node):
    return matches_any(node, PLAY_PAUSE)


def matches_any(node, names):
    try:
        return node.name in names
    except Exception:
        return False


def open_title(app, title=FREE_TITLE):
    """From Home, a title of the first row (by default one that plays without VIP),
    opened with OK; the focus lands on its watch button."""
    to_entry(app, "Trang chủ")
    app.press(RIGHT, in_page, "from the sidebar into Home")
    app.press_until(DOWN, lambda node: matches_any(node, FIRST_ROW), "down to Home's first row", limit=8)
    app.shot("home")
    node, _ = app.focus_state()
    key = RIGHT if FIRST_ROW.index(title) > FIRST_ROW.index(node.name) else LEFT
    app.press_until(key, title, f"to {title}", limit=8)
    app.press(OK, watch_button, f"{title} opened: its watch button takes the focus", PAGE_WAIT)
    app.wait_shown("Thư viện ảnh", "the title page")


def road_title_player(app):
    """A title from Home and its player: OK on the watch button opens it with the
    controls up and play/pause focused; OK pauses and plays; the arrows walk the bar,
    and OK opens its audio list, subtitle settings and episode list (bar_choices), and
    never seek; Back hides the controls, ◀ and ▶ then seek 10 s a press; played to its
    end the episode offers the next, whose bar still has the audio choice; Back leaves
    to the title page with the focus on one of its controls."""
    open_title(app)
    app.shot("title")
    app.press(OK, play_pause, "the player opened: play/pause takes the focus", PAGE_WAIT)
    # OK pauses once the episode plays (while it still opens, the button reads "Phát").
    wait_for(app, lambda: matches(app.settle(play_pause), "Tạm dừng"), "the episode does not start playing",
             wait=PAGE_WAIT)
    # Paused, the controls stay up while the bar is walked (the media is short); moving
    # along it never seeks.
    app.press(OK, "Phát", "OK on play/pause pauses")
    app.shot("player")
    paused_at = position(app)
    app.press(RIGHT, "Lùi 10 giây", "along the bar")
    app.press(RIGHT, "Tới 10 giây", "along the bar")
    pump(1.0)
    if position(app) != paused_at:
        raise Fault(f"moving along the bar seeked: {paused_at} s, then {position(app)} s")
    bar_choices(app)
    # The episode chosen plays.
    if app.press_until(LEFT, play_pause, "back along the bar to play/pause", limit=14).name == "Phát":
        app.press(OK, "Tạm dừng", "OK on play/pause plays")
    # With the controls hidden, ◀ and ▶ seek 10 s each and bring no controls (◀ first
    # where the episode resumed late in its 30 s).
    steps = [(RIGHT, 10), (LEFT, -10)]
    for key, step in (steps if position(app) < 12 else steps[::-1]):
        hidden_seek(app, key, step)
    ended_then_next(app)
    app.press(BACK, player_frame, "Back hides the controls")
    app.press(BACK, watch_button, "Back leaves the player to the title page's watch button", PAGE_WAIT)
    app.wait_shown("Thư viện ảnh", "Back from the player: the title page")


def position(app):
    """The playing position in seconds, as the seek bar tells it ("1:05", its description)
    while the controls show."""
    end = time.monotonic() + FOCUS_WAIT
    while True:
        for node in app.shown_nodes():
            try:
                if node.name == "Thanh tiến độ":
                    parts = re.fullmatch(r"(?:(\d+):)?(\d+):(\d\d)", description(node).strip())
                    if parts:
                        hours, minutes, seconds = (int(p or 0) for p in parts.groups())
                        return hours * 3600 + minutes * 60 + seconds
            except Exception:
                continue
        if time.monotonic() > end:
            raise Fault("the seek bar tells no position")
        pump(0.1)


def hidden_seek(app, key, step):
    """One press of `key` with the controls hidden, while the episode plays: the position
    moves by `step` seconds (and the time that passed), once, and no controls come up."""
    before, started = position(app), time.monotonic()
    app.press(BACK, player_frame, "Back hides the controls")
    app.press(key, player_frame, f"{key} seeks with the controls hidden")
    pump(0.5)
    if app.showing_name("Tạm dừng") or app.showing_name("Phát"):
        raise Fault(f"the controls came up on a seek with {key}")
    app.press(DOWN, play_pause, "Down shows the controls")
    moved, passed = position(app) - before, time.monotonic() - started
    if not (step - 1.5 <= moved <= step + passed + 1.5):
        raise Fault(f"one {key} with the controls hidden moved the position by {moved} s "
                    f"({passed:.1f} s passed), not by {step} s")


def ended_then_next(app):
    """Played to its end (▶ with the controls hidden), the episode offers the next one,
    which OK opens; its bar still has the audio choice."""
    app.press(BACK, player_frame, "Back hides the controls")
    for _ in range(6):
        if app.showing_name("Phát ngay"):
            break
        app.press(RIGHT, lambda node: True, "▶ towards the end")
        pump(0.5)
    app.wait_shown("Phát ngay", "the episode's end: the next one offered", PAGE_WAIT)
    app.press(OK, lambda node: player_frame(node) or play_pause(node), "OK plays the next episode", PAGE_WAIT)
    wait_for(app, lambda: not app.showing_name("Phát ngay"), "OK on the end: the next episode did not open",
             wait=PAGE_WAIT)
    app.wait_shown("Thanh tiến độ", "the next episode's player", PAGE_WAIT)
    node = app.settle(what="the next episode's player")
    if player_frame(node):
        app.press(DOWN, play_pause, "Down shows the next episode's controls")
    app.press_until(RIGHT, "Âm thanh", "after an episode ended: along the bar to the audio list", limit=12)
    app.press_until(LEFT, play_pause, "back along the bar to play/pause", limit=12)


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def selected(node):
    try:
        return node.getState().contains(pyatspi.STATE_SELECTED)
    except Exception:
        return False


def list_rows(app):
    """The rows of an open drop-down list, by name (its popup's items)."""
    rows = []
    for node in app.shown_nodes():
        try:
            if node.getRoleName() == "list item":
                rows.append(node.name or "")
        except Exception:
            pass
    return rows


def wait_for(app, done, what, wait=FOCUS_WAIT):
    end = time.monotonic() + wait
    while not done():
        if time.monotonic() > end:
            app.shot("fault")
            raise Fault(f"{what} (keys so far: {' '.join(app.keys[-12:])})")
        pump(0.1)


def bar_choices(app):
    """The bar's audio list, subtitle settings and episode list, each opened by OK on it.
    In the audio list Down and OK pick the next track, which the drop-down then shows
    with the focus kept on it; Back with the list open closes it onto the drop-down. In
    the subtitle settings Down and OK turn the subtitles off; in the episode list Up and
    OK play the episode before, which the list marks when opened again; Back closes
    either onto its button."""
    audio = app.press_until(RIGHT, "Âm thanh", "along the bar to the audio list", limit=12).name
    first = description(app.settle(audio))
    app.press(OK, audio, "OK on the audio list keeps the focus on it while the list opens")
    wait_for(app, lambda: len(list_rows(app)) >= 2 and first in list_rows(app),
             f"OK on the audio list: its rows are not shown ({list_rows(app)})")
    rows = list_rows(app)
    app.shot("audio-list")
    wanted = rows[(rows.index(first) + 1) % len(rows)]
    app.press(DOWN, audio, "Down in the open audio list")
    app.press(OK, audio, "OK in the audio list: the focus back on the drop-down")
    wait_for(app, lambda: not list_rows(app) and description(app.settle(audio)) == wanted,
             f"OK in the audio list: {wanted!r} is not chosen ({description(app.settle(audio))!r})")
    app.press(OK, audio, "OK on the audio list opens it again")
    wait_for(app, lambda: len(list_rows(app)) >= 2, "OK on the audio list: it did not open again")
    app.press(BACK, audio, "Back closes the open audio list onto the drop-down")
    wait_for(app, lambda: not list_rows(app), "Back with the audio list open: the list stays")
    if description(app.settle(audio)) != wanted or not app.showing_name("Thanh tiến độ"):
        raise Fault("Back with the audio list open changed the track or left the player")

    app.press_until(RIGHT, "Cài đặt phụ đề", "along the bar to the subtitle settings", limit=6)
    app.press(OK, lambda node: selected(node) and in_panel(node, "Cài đặt phụ đề"),
              "OK on the subtitle settings: the chosen way takes the focus")
    app.press(DOWN, "Tắt", "Down in the subtitle settings")
    app.press(OK, lambda node: matches(node, "Tắt") and selected(node), "OK turns the subtitles off")
    app.press(BACK, "Cài đặt phụ đề", "Back closes the subtitle settings onto their button")
    if app.showing_name("Hiện phụ đề"):
        raise Fault("Back: the subtitle settings stay open")

    episodes = app.press_until(RIGHT, "Danh sách tập", "along the bar to the episode list", limit=6).name
    current = app.press(OK, "~, đang xem", "OK on the episode list: the current episode takes the focus").name
    before = app.press(UP, "~Tập ", "Up in the episode list").name
    if before == current:
        raise Fault(f"Up in the episode list stays on {current!r}")
    # The chosen episode opens in a player of its own, which plays with its controls
    # hidden or on their way out; Down brings them.
    app.press(OK, lambda node: player_frame(node) or play_pause(node), f"OK on {before!r}: its player opened",
              PAGE_WAIT)
    app.wait_shown("Thanh tiến độ", f"OK on {before!r}: its player", PAGE_WAIT)
    app.press(DOWN, in_page, f"{before!r} playing: Down shows the controls")
    app.press_until(RIGHT, episodes, "along the bar to the episode list", limit=14)
    app.press(OK, before + ", đang xem", f"the episode list opened again on {before!r}")
    app.press(BACK, episodes, "Back closes the episode list onto its button")
    if app.showing_name(current):
        raise Fault("Back: the episode list stays open")


def in_panel(node, name):
    try:
        at = node.parent
        for _ in range(80):
            if at is None:
                return False
            if at.getRoleName() == "panel" and at.name == name:
                return True
            at = at.parent
    except Exception:
        return False
    return False


VIP_TITLE = "Thần Y Tiểu Trấn"


def road_vip_title(app):
    """A title for VIP members only (the stand-in service refuses its episodes to the
    sample user): its watch page offers "Mua VIP", which takes the focus; Back returns to
    the title page's watch button."""
    open_title(app, VIP_TITLE)
    app.press(OK, "Mua VIP", "the VIP title's watch page: Mua VIP takes the focus", PAGE_WAIT)
    app.press(BACK, watch_button, "Back from the VIP page to the title page's watch button", PAGE_WAIT)


def road_gallery(app):
    """From the title page, an image of its strip opened in the gallery viewer, which
    keeps the focus and steps with ▶; Back closes it onto the thumbnail of the image it
    showed last."""
    opener = app.press_until(RIGHT, "~Xem ảnh ", "from the watch button to the image strip", limit=6).name
    # The viewer holds the focus, named by the image it shows.
    first = app.press(OK, "~Ảnh ", "the gallery viewer opened", PAGE_WAIT).name
    app.wait_shown("Bấm Back để quay lại", "the gallery viewer")
    shown, count = first.removeprefix("Ảnh ").split("/")
    last = opener
    if int(shown) < int(count):
        app.press(RIGHT, f"Ảnh {int(shown) + 1}/{count}", "▶ in the gallery steps to the next image")
        last = f"Xem ảnh {int(shown) + 1}/{count}"
    app.press(BACK, last, "Back closes the gallery onto the image shown last", PAGE_WAIT)


def road_episode_row(app):
    """OK on an episode of the title page's grid opens its watch page; Back from there
    (after the controls) returns to the title page, onto that episode."""
    if not watch_button(app.settle(what="on the title page")):
        app.press_until(LEFT, watch_button, "back to the watch button", limit=8)
    app.press_until(RIGHT, "~Xem ảnh ", "from the watch button to the image strip", limit=6)
    app.press_until(UP, "~Tập ", "up to the episode grid", limit=6)
    cell = app.press(RIGHT, "~Tập ", "along the episode grid").name
    app.press(OK, play_pause, f"{cell} opened in the player", PAGE_WAIT)
    app.shot("player")
    node = app.settle(what="the player")
    if matches(node, "Tạm dừng"):
        app.press(BACK, player_frame, "Back hides the controls")
    app.press(BACK, cell, f"Back leaves the player to {cell}", PAGE_WAIT)


def amount_chip(node):
    """A donation amount: "50.000 đ", ", đã chọn" after it while chosen."""
    try:
        return re.fullmatch(r"[0-9.]+ đ(, đã chọn)?", node.name or "") is not None
    except Exception:
        return False


def road_donation(app):
    """The shop's donation button opens the donation page; OK on a fund and on an
    amount keeps the focus on the chip; the page's "Quay lại" returns to the shop onto
    a shop control."""
    to_entry(app, "Tụ Bảo Các")
    app.wait_shown("~Nạp linh thạch x2", "the shop")
    app.settle(in_page, "the shop takes the focus", PAGE_WAIT)
    app.press_until(UP, "~Nạp linh thạch x2", "to the shop's donation button", limit=6)
    app.press(OK, in_page, "the donation page opened", PAGE_WAIT)
    app.wait_shown("Tạo mã QR PayOS", "the donation page")
    app.settle(in_page, "the donation page takes the focus", PAGE_WAIT)
    app.press_until(UP, amount_chip, "up to the amounts", limit=6)
    for kind, key in (("amount", RIGHT), ("fund", UP)):
        name = app.press(key, in_page, f"to a {kind}").name.removesuffix(", đã chọn")
        app.press(OK, lambda node, name=name: (node.name or "").removesuffix(", đã chọn") == name,
                  f"OK on the {kind} {name!r} keeps the focus on it")
    app.press_until(DOWN, "Tạo mã QR PayOS", "down to the donation page's buttons", limit=6)
    app.press(RIGHT, "Quay lại", "to the donation page's Quay lại")
    app.press(OK, in_page, "Quay lại from the donation page", PAGE_WAIT)
    app.wait_shown("~Nạp linh thạch x2", "Quay lại from the donation: the shop")
    app.settle("~Nạp linh thạch x2", "Quay lại from the donation: the focus on the shop's donation button")


def sign_in(app, reminder_way):
    """Signed in from the account entry: the home opens under the VIP reminder (the
    sample user's VIP ends within the week), put off by `reminder_way`."""
    to_entry(app, "Tài khoản")
    app.wait_shown(SIGN_IN_PAGE, "Tài khoản signed out")
    approve_sign_in(app)
    app.wait_shown("~Xem tập", "signed in: the home opens")
    app.wait_shown("Chọn gói gia hạn", "signed in: the VIP reminder")
    app.settle(what="the VIP reminder takes the focus")
    if reminder_way == BACK:
        app.press(BACK, in_page, "Back on the VIP reminder")
    else:
        app.press_until(DOWN, reminder_way, f"to {reminder_way!r} on the VIP reminder")
        app.press(OK, in_page, f"{reminder_way!r} on the VIP reminder")
    app.press(DOWN, in_page, "Down after the VIP reminder closed")


def road_story(app):
    """A story and its reader: the settings panel's text size changed twice, Back closes
    the panel onto its button, Back again goes to the sidebar."""
    to_entry(app, "Đọc truyện")
    app.settle(in_page, "the story list takes the focus", PAGE_WAIT)
    app.press(OK, "Đọc từ đầu", "a story opened", PAGE_WAIT)
    app.press(OK, in_page, "the reader opened", PAGE_WAIT)
    app.press(UP, in_page, "Up to the reader's header")
    app.press_until(RIGHT, "Cài đặt chữ, màu nền và audio", "to the reader's settings", limit=4)
    app.press(OK, "~Cỡ chữ", "the reader's settings opened")
    first = app.press(RIGHT, "~Cỡ chữ", "the text size changed").name
    second = app.press(RIGHT, "~Cỡ chữ", "the text size changed again").name
    if first == second:
        raise Fault(f"the second ▶ did not change the text size ({second})")
    app.press(BACK, "Cài đặt chữ, màu nền và audio", "Back closes the reader's settings")
    to_sidebar(app, "the reader")


def approve_sign_in(app):
    """Signs the TV in as the sample user: the code it shows, approved from another
    device through the service."""
    code = None
    end = time.monotonic() + PAGE_WAIT
    while code is None:
        for name in app.names():
            if name.startswith("Mã đăng nhập ") and len(name) > 20:
                code = name[len("Mã đăng nhập "):].replace(" ", "")
        if code is None:
            if time.monotonic() > end:
                raise Fault("the sign-in page shows no code")
            pump(0.2)
    code = code[:4] + "-" + code[4:]
    context = ssl.create_default_context(cafile=os.environ["KORVANTA_DEV_EXTRA_CA"])
    origin = os.environ["KORVANTA_SERVICE_ORIGIN"]

    def call(path, body, token=None):
        request = urllib.request.Request(origin + "/api/v1" + path, data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, context=context, timeout=20) as answer:
                return json.loads(answer.read())
        except urllib.error.HTTPError as error:
            raise Fault(f"approving the TV: {path} answered {error.code} {error.read()[:300]!r}")

    phone = {"deviceId": "tv-road-phone-0001", "type": "phone", "platform": "android",
             "name": "Điện thoại thử", "appVersion": "1.0.0"}
    session = call("/auth/login", {"email": "lamphong@korvanta.test", "password": "matkhau-mau-123", "device": phone,
                                     "replaceDevice": True})
    call("/tv/approve", {"code": code, "replaceDevice": True}, session["accessToken"])


def road_title_episode_row(app):
    """A title from Home, then an episode of its grid in the player and back."""
    open_title(app)
    app.shot("title")
    road_episode_row(app)


def road_downloads(app):
    """An episode downloaded from its title page ("Tải về", the place, OK), the queue
    notice's "Xem" (it holds the focus) opens the downloads; then the downloads reached
    again from the account hub's "Đã tải", and the finished episode played there with
    the service stopped. Ends the run: the service stays down."""
    open_title(app)
    app.press_until(RIGHT, "Tải về", "to the title page's Tải về", limit=4)
    app.press(OK, in_page, "Tải về: the download prompt takes the focus", PAGE_WAIT)
    app.shot("download-prompt")
    app.press(OK, "Xem", "the episode queued: the notice's Xem takes the focus", PAGE_WAIT)
    app.shot("download-queued")
    app.press(OK, in_page, "Xem on the queue notice: the downloads", PAGE_WAIT)
    wait_for(app, lambda: not app.showing_name("~vào hàng đợi tải"), "Xem on the queue notice: it stays")
    # The finished row's first chip: "Xem" (its queue row's "Tạm dừng" before).
    app.settle("Xem", "the downloads: the episode finished", wait=90)
    app.shot("downloads")
    # The other way, by the account hub.
    to_entry(app, "Tài khoản")
    app.settle(in_page, "the account hub", PAGE_WAIT)
    app.press_until(DOWN, "Thông báo", "to Thông báo", limit=6)
    app.press(RIGHT, "Đã tải", "to the hub's Đã tải")
    app.shot("hub-downloads")
    app.press(OK, "Xem", "Đã tải opened: the finished episode's Xem takes the focus", PAGE_WAIT)
    os.kill(int(os.environ["KORVANTA_TV_ROAD_SERVICE_PID"]), 15)
    app.press(OK, play_pause, "Xem with the service stopped: the episode plays offline", PAGE_WAIT)
    wait_for(app, lambda: matches(app.settle(play_pause), "Tạm dừng"), "the downloaded episode does not play",
             wait=PAGE_WAIT)
    app.shot("offline-player")


# The roads of each run, in order; a road goes on from where the one before it ended.
# The two runs share the roads out, to keep within a few minutes: with no window
# manager the signed-out entries and the account pages, under openbox the signed-in
# entries, free HD and a story's reader.
ROADS = {
    "bare": [road_announcement, road_account, road_title_player, road_gallery, road_vip_title],
    "openbox": [road_free_hd, road_story, road_donation, road_title_episode_row, road_downloads],
}
# KORVANTA_TV_ROAD_ONLY: the roads to walk, by name without "road_", comma separated
# ("title_player,gallery"), in both runs whichever run's list holds them (a road checked
# at both sizes); the sidebar walks and the second start are left out then.
ONLY = [name.strip() for name in os.environ.get("KORVANTA_TV_ROAD_ONLY", "").split(",") if name.strip()]


def chosen(road):
    return not ONLY or road.__name__.removeprefix("road_") in ONLY


def main():
    bare = RUN == "bare"
    roads = [road for road in (ROADS["bare"] + ROADS["openbox"] if ONLY else ROADS["bare" if bare else "openbox"])
             if chosen(road)]
    if not roads:
        print(f"road ({RUN}): none chosen")
        return 0
    app = None
    try:
        # The prompt's three ways: "Để sau" and Back here, "Bỏ qua bản này" in a start
        # of its own (it is recorded, so it ends the prompt for good).
        app = App()
        app.place_check = sidebar_shown_whole
        close_start_dialog(app, BACK if bare else "Để sau")
        if bare and not ONLY:
            walk_sidebar(app, signed_in=False)
        # The VIP reminder's two ways: "Để sau" here, Back in the other run.
        sign_in(app, "Để sau" if bare else BACK)
        if not ONLY and not bare:
            walk_sidebar(app, signed_in=True)
        for road in roads:
            road(app)
        print(f"road ({RUN}): {len(app.keys)} keys")
        if bare and not ONLY:
            app.stop()
            app = App()
            app.place_check = sidebar_shown_whole
            close_start_dialog(app, "Bỏ qua bản này")
    except Fault as fault:
        report_fault(app, fault)
        return 1
    finally:
        if app:
            app.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
