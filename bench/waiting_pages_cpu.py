#!/usr/bin/python3
"""CPU the whole app uses while it sits on a page that waits for a person elsewhere: the TV
sign-in code, the TV VIP reminder's QR code, the TV donation QR code and the desktop payment
page. Run by waiting_pages_cpu.sh inside the TV road's setting (tests/tv_road/tv_road_test.sh:
Xvfb, the key store, the accessibility bus, the stand-in service); the TV pages are reached by
remote keys as the road does, the desktop page by the controls' own actions over the bus.
Each page is left alone for KORVANTA_WAIT_CPU_SECONDS (10) once it shows, and the app's CPU
time over that span (user + system, every thread, from /proc/<pid>/stat) is printed in cores.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tv_road"))
import tv_road  # noqa: E402
from tv_road import BACK, DOWN, OK, PAGE_WAIT, RIGHT, UP, App, Fault, pump  # noqa: E402

SECONDS = float(os.environ.get("KORVANTA_WAIT_CPU_SECONDS", "10"))
GOAL_CORES = 0.1
WAITING = "~Đang chờ thanh toán"
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # After the name: state is field 3, utime 14 and stime 15.
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(app, page, results):
    """The page has settled: CPU over the span, nothing pressed meanwhile."""
    time.sleep(1.0)
    pid = app.process.pid
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(SECONDS)
    used, wall = cpu_seconds(pid) - before, time.monotonic() - start
    if app.process.poll() is not None:
        raise Fault(f"{page}: the app ended while it was measured")
    cores = used / wall
    results.append((page, used, wall, cores))
    print(f"  {tv_road.RUN:8} {page:22} {used:6.2f} CPU-s in {wall:4.1f} s = {cores:5.2f} cores"
          f" ({'under' if cores < GOAL_CORES else 'OVER'} {GOAL_CORES})", flush=True)


def tv_pages(results):
    app = App()
    try:
        tv_road.close_start_dialog(app, BACK)
        tv_road.to_entry(app, "Tài khoản")
        app.wait_shown(tv_road.SIGN_IN_PAGE, "the TV sign-in page")
        app.wait_shown("~Mã đăng nhập ", "the TV sign-in code")
        measure(app, "TV sign-in code", results)

        tv_road.approve_sign_in(app)
        app.wait_shown("Chọn gói gia hạn", "signed in: the VIP reminder")
        app.wait_shown("~Mã QR thanh toán ", "the VIP reminder's QR code")
        app.wait_shown("~TV tự cập nhật VIP", "the VIP reminder's waiting line")
        measure(app, "TV VIP reminder QR", results)
        app.press(BACK, tv_road.in_page, "Back on the VIP reminder")

        tv_road.to_entry(app, "Tụ Bảo Các")
        app.wait_shown("~Nạp linh thạch x2", "the shop")
        app.settle(tv_road.in_page, "the shop takes the focus", PAGE_WAIT)
        app.press_until(UP, "~Nạp linh thạch x2", "to the shop's donation button", limit=6)
        app.press(OK, tv_road.in_page, "the donation page opened", PAGE_WAIT)
        app.wait_shown("Tạo mã QR PayOS", "the donation page")
        app.settle(tv_road.in_page, "the donation page takes the focus", PAGE_WAIT)
        # An amount and a fund chosen, then its QR code.
        app.press_until(UP, tv_road.amount_chip, "up to the amounts", limit=6)
        app.press(OK, tv_road.amount_chip, "an amount chosen")
        app.press(UP, tv_road.in_page, "up to the funds")
        app.press(OK, tv_road.in_page, "a fund chosen")
        app.press_until(DOWN, "~Tạo mã QR PayOS", "down to Tạo mã QR PayOS", limit=6)
        app.press(OK, what="Tạo mã QR PayOS", wait=PAGE_WAIT)
        app.wait_shown("Đổi số tiền", "the donation QR code")
        app.wait_shown(WAITING, "the donation's waiting line")
        measure(app, "TV donation QR", results)
    finally:
        app.stop()


def find_named(app, name, role=None):
    for node in app.shown_nodes():
        try:
            if tv_road.matches(node, name) and (role is None or node.getRoleName() == role):
                return node
        except Exception:
            continue
    return None


def press_named(app, name, what, wait=PAGE_WAIT):
    end = time.monotonic() + wait
    while True:
        node = find_named(app, name, "push button")
        if node is not None:
            action = node.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            for wanted in ("Press", "press", "click", "activate"):
                if wanted in names:
                    action.doAction(names.index(wanted))
                    return
        if time.monotonic() > end:
            raise Fault(f"{what}: no button {name!r} to press")
        pump(0.2)


def desktop_payment(results):
    """Signed in still (the key store keeps the TV's session): the prompts put off, the
    home page's renewal offer, then the QR code of its plan."""
    os.environ["KORVANTA_FORCED_LAYOUT"] = "desktop"
    app = App()
    try:
        end = time.monotonic() + PAGE_WAIT * 2
        while not app.showing_name("~, Gia hạn"):
            if time.monotonic() > end:
                raise Fault("the desktop home page's renewal offer is not shown")
            if find_named(app, "Để sau", "push button") is not None:
                press_named(app, "Để sau", "putting the prompts off")
                pump(1.0)
            pump(0.3)
        press_named(app, "~, Gia hạn", "the renewal offer")
        press_named(app, "Tạo mã QR", "the plan's QR code")
        app.wait_shown(WAITING, "the desktop payment page")
        measure(app, "desktop payment", results)
    finally:
        app.stop()


def main():
    results = []
    try:
        tv_pages(results)
        if tv_road.RUN == "openbox":
            desktop_payment(results)
    except Fault as fault:
        print(f"FAIL: {fault}")
        return 1
    over = [page for page, _, _, cores in results if cores >= GOAL_CORES]
    print(f"  {tv_road.RUN}: {len(results) - len(over)} of {len(results)} pages under {GOAL_CORES} cores")
    return 0


if __name__ == "__main__":
    sys.exit(main())
