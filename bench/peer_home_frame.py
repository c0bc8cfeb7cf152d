#!/usr/bin/env python3
"""Times a media centre from its start to the first frame of its home screen, from outside.

Usage: peer_home_frame.py HOME_DIR -- COMMAND...   (run on the X display to watch)

Starts COMMAND in a session of its own with HOME set to HOME_DIR, then reads a few rows of
the display every POLL_SEC with XGetImage (about 90 KB a poll: a small, steady cost next to
what is timed) and keeps a coarse signature of each. The program's log says when it has made
its home window and runs its main loop; once that is said and the screen has held still for
SETTLE_SEC, the screen is its home screen, and the first frame is the first poll whose
signature is near that one: black and the splash are far from it. Prints one line:
"<ms to the home screen's first frame> <ms to the home window in its log> <share of a core
this poller used>", the times from the moment the command was started.
"""
import ctypes
import ctypes.util
import glob
import os
import re
import signal
import subprocess
import sys
import time
from datetime import datetime

POLL_SEC = 0.02
SETTLE_SEC = 1.5
GIVE_UP_SEC = 90
# Mean difference per colour byte (0-255) below which two signatures show the same screen
# (the clock may have moved on); black and the splash lie about 36 from the home screen.
SAME = 6.0
STILL = 1.0  # the same, for the screen holding still
ROWS = 12
STEP = 8  # every 8th pixel of a row
# Log lines of the home window being made, and of the main loop running after it.
HOME_LINE = re.compile(r"^(\S+ \S+) .*Loading skin file: Home\.xml")
RUNNING_LINE = re.compile(r"Running the application\.\.\.")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.c_void_p)]


DestroyImage = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))


class Screen:
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
    Z_PIXMAP = 2

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display")
        self.root = x.XDefaultRootWindow(self.display)
        self.width = x.XDisplayWidth(self.display, 0)
        height = x.XDisplayHeight(self.display, 0)
        self.rows = [height * (2 * i + 1) // (2 * ROWS) for i in range(ROWS)]

    def signature(self):
        parts = []
        for y in self.rows:
            image = self.x.XGetImage(self.display, self.root, 0, y, self.width, 1,
                                     self.ALL_PLANES, self.Z_PIXMAP)
            if not image:
                sys.exit("could not read the display")
            raw = ctypes.string_at(image.contents.data, self.width * 4)
            DestroyImage(image.contents.destroy_image)(image)
            # Blue, green and red of every STEP-th pixel (32-bit pixels, byte 4 unused).
            for channel in range(3):
                parts.append(raw[channel::4 * STEP])
        return b"".join(parts)


def distance(a, b):
    if a == b:  # the settled screen, most polls: no need to add up the bytes
        return 0.0
    return sum(abs(p - q) for p, q in zip(a, b)) / len(a)


def session_alive(session):
    """Whether a process of the session is still running (not yet ended)."""
    for stat_path in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat_path) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # Fields after the name: state, parent, process group, session.
        if int(fields[3]) == session and fields[0] != "Z":
            return True
    return False


def stop_session(peer):
    """Ends the launcher and the program it started, and waits until both have ended: the
    launcher leaves as soon as it has passed the signal on, the program takes seconds."""
    try:
        os.killpg(peer.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 30
    while session_alive(peer.pid) and time.monotonic() < deadline:
        time.sleep(0.1)
    if session_alive(peer.pid):
        os.killpg(peer.pid, signal.SIGKILL)
    peer.wait()


def log_home_ms(log_path, started_wall):
    """Milliseconds from the start to the log's line of the home window, or None."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as log:
            text = log.read()
    except OSError:
        return None, False
    home = None
    for line in text.splitlines():
        match = HOME_LINE.match(line.lstrip("\ufeff"))
        if match:
            stamp = datetime.strptime(match.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
            home = (stamp - started_wall) * 1000
    return home, home is not None and RUNNING_LINE.search(text) is not None


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit(__doc__)
    home_dir, command = sys.argv[1], sys.argv[3:]
    log_path = os.path.join(home_dir, ".kodi", "temp", "kodi.log")
    screen = Screen()
    samples = []  # (seconds since start, signature)

    env = dict(os.environ, HOME=home_dir)
    started_wall = time.time()
    started = time.monotonic()
    peer = subprocess.Popen(command, env=env, start_new_session=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home_log_ms, ready = None, False
    still_since = None
    try:
        while True:
            now = time.monotonic() - started
            samples.append((now, screen.signature()))
            if peer.poll() is not None:
                sys.exit(f"the peer ended early (status {peer.returncode})")
            if now > GIVE_UP_SEC:
                sys.exit("no home screen in time")
            if not ready and len(samples) % 10 == 0:
                home_log_ms, ready = log_home_ms(log_path, started_wall)
            if ready:
                if still_since is None or distance(samples[-1][1], samples[still_since][1]) > STILL:
                    still_since = len(samples) - 1
                elif now - samples[still_since][0] >= SETTLE_SEC:
                    busy = time.process_time() / (time.monotonic() - started)
                    break
            time.sleep(max(0.0, POLL_SEC - (time.monotonic() - started - now)))
    finally:
        stop_session(peer)

    home = samples[-1][1]
    first = next(t for t, sig in samples if distance(sig, home) <= SAME)
    if os.environ.get("PEER_FRAME_TRACE"):
        for t, sig in samples:
            print(f"trace {t * 1000:7.0f} ms  distance {distance(sig, home):6.1f}", file=sys.stderr)
    print(f"{first * 1000:.0f} {home_log_ms:.0f} {busy:.3f}")


if __name__ == "__main__":
    main()
