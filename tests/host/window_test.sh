#!/usr/bin/env bash
# The host program in a real X server: the first start opens a 1280x800 window centred
# on the screen with a 480x600 minimum and a dark title bar, drawn with OpenGL whatever
# graphics API the environment asks for; a size changed by the user is restored, in the same place, on
# the next start; a broken App library ends the program with a message.
# Usage: window_test.sh HOST_PROGRAM [OUTPUT_DIR]. Exit 77 (skipped) without Xvfb or
# xdotool.
set -uo pipefail

HOST="$1"
OUT="${2:-}"

if [ "${KORVANTA_WINDOW_TEST_INSIDE:-}" != 1 ]; then
  for tool in Xvfb xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  export KORVANTA_WINDOW_TEST_INSIDE=1
  exec bash "$(dirname "$0")/../support/xvfb_exec.sh" bash "$0" "$@"
fi

WORK="$(mktemp -d)"
HOST_PID=""
cleanup() {
  if [ -n "$HOST_PID" ]; then kill "$HOST_PID" 2>/dev/null; wait "$HOST_PID" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND
# The video output settles on OpenGL before the application object exists, so a request
# for Vulkan (which this display lacks) is overruled; the scene graph names its choice.
export QSG_RHI_BACKEND=vulkan QSG_INFO=1

fail() {
  echo "FAIL: $*"
  [ -f "$WORK/host.log" ] && { echo "--- host output"; cat "$WORK/host.log"; }
  exit 1
}

# Sets WINDOW, X, Y, WIDTH and HEIGHT of the host's window.
read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
}

start_host() {
  "$HOST" >"$WORK/host.log" 2>&1 &
  HOST_PID=$!
  WINDOW_ID=""
  for _ in $(seq 1 150); do
    WINDOW_ID="$(xdotool search --onlyvisible --name '^KORVANTA$' 2>/dev/null | head -n 1)"
    [ -n "$WINDOW_ID" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended before showing its window"
    sleep 0.2
  done
  [ -n "$WINDOW_ID" ] || fail "no window titled KORVANTA appeared"
  sleep 1  # let the first frame settle
}

stop_host() {
  kill "$HOST_PID"
  wait "$HOST_PID" 2>/dev/null
  HOST_PID=""
}

expect_geometry() {  # width height x y
  read_geometry
  [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && [ "$X" = "$3" ] && [ "$Y" = "$4" ] ||
    fail "window is ${WIDTH}x${HEIGHT} at $X,$Y; expected $1x$2 at $3,$4"
}

# First start: 1280x800 centred on the 1920x1080 screen, never smaller than 480x600.
start_host
expect_geometry 1280 800 320 140
grep -q "Using QRhi with backend OpenGL" "$WORK/host.log" ||
  fail "the scene graph does not draw with OpenGL"
xprop -id "$WINDOW_ID" WM_NORMAL_HINTS | grep -q "minimum size: 480 by 600" ||
  fail "no 480x600 minimum size: $(xprop -id "$WINDOW_ID" WM_NORMAL_HINTS)"

# The title bar is asked for in its dark variant, whatever the desktop's setting.
xprop -id "$WINDOW_ID" _GTK_THEME_VARIANT | grep -q '_GTK_THEME_VARIANT(UTF8_STRING) = "dark"' ||
  fail "no dark title bar asked for: $(xprop -id "$WINDOW_ID" _GTK_THEME_VARIANT)"

if [ -n "$OUT" ] && command -v import >/dev/null 2>&1; then
  mkdir -p "$OUT"
  import -window root "$OUT/host_window_first_start.png" 2>/dev/null || true
fi

# The user makes it smaller; the frame is saved shortly after it stops changing.
xdotool windowsize "$WINDOW_ID" 1000 700
for _ in $(seq 1 25); do
  read_geometry
  [ "$WIDTH" = 1000 ] && [ "$HEIGHT" = 700 ] && break
  sleep 0.2
done
SAVED="$XDG_CONFIG_HOME/KORVANTA/KORVANTA.conf"
for _ in $(seq 1 50); do
  grep -q "1000 700" "$SAVED" 2>/dev/null && break
  sleep 0.2
done
grep -q "1000 700" "$SAVED" 2>/dev/null || fail "the changed frame was not saved"
stop_host

# Second start: the saved frame, not centred again.
start_host
expect_geometry 1000 700 320 140
stop_host

# A broken App library found first: a message and a non-zero exit, no window.
mkdir -p "$WORK/broken"
echo "not a library" >"$WORK/broken/libkorvanta_app.so"
LD_LIBRARY_PATH="$WORK/broken" timeout 30 "$HOST" >"$WORK/broken.log" 2>&1
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "broken App library: exit status $status"
grep -q "không tải được thư viện ứng dụng libkorvanta_app.so" "$WORK/broken.log" ||
  fail "broken App library: no message ($(cat "$WORK/broken.log"))"

echo "PASS: first start centred at 1280x800 with a dark title bar, drawn with OpenGL, size restored on the second start, broken library reported"
