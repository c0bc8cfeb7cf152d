#!/usr/bin/env bash
# The host program as a TV (the TV layout forced through the environment, as builds with
# tests allow): on a 1280x720 and a 1920x1080 screen, with no window manager (as a kiosk
# TV runs it) and under one (openbox), the window covers the whole screen from its top
# left corner, also when a desktop start saved another frame before.
# Usage: tv_window_test.sh HOST_PROGRAM. Exit 77 (skipped) without Xvfb, xdotool or openbox.
set -uo pipefail

HOST="$1"

if [ -z "${KORVANTA_TV_WINDOW_SCREEN:-}" ]; then
  for tool in Xvfb xdotool xprop openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  for screen in 1280x720 1920x1080; do
    KORVANTA_TV_WINDOW_SCREEN="$screen" bash "$(dirname "$0")/../support/xvfb_exec.sh" \
      -s "-screen 0 ${screen}x24" bash "$0" "$@" || exit 1
  done
  exit 0
fi

SCREEN_W="${KORVANTA_TV_WINDOW_SCREEN%x*}"
SCREEN_H="${KORVANTA_TV_WINDOW_SCREEN#*x}"
WORK="$(mktemp -d)"
HOST_PID=""
WM_PID=""
cleanup() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND KORVANTA_FORCED_LAYOUT

fail() {
  echo "FAIL ($KORVANTA_TV_WINDOW_SCREEN): $*"
  [ -f "$WORK/host.log" ] && { echo "--- host output"; tail -n 40 "$WORK/host.log"; }
  exit 1
}

start_host() {  # extra environment assignments
  env "$@" "$HOST" >"$WORK/host.log" 2>&1 &
  HOST_PID=$!
  WINDOW_ID=""
  for _ in $(seq 1 150); do
    WINDOW_ID="$(xdotool search --onlyvisible --name '^KORVANTA$' 2>/dev/null | head -n 1)"
    [ -n "$WINDOW_ID" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended before showing its window"
    sleep 0.2
  done
  [ -n "$WINDOW_ID" ] || fail "no window titled KORVANTA appeared"
}

stop_host() {
  kill "$HOST_PID"
  wait "$HOST_PID" 2>/dev/null
  HOST_PID=""
}

# Waits for the window to cover the screen: a window manager may take a moment.
expect_whole_screen() {  # what
  local WINDOW X Y WIDTH HEIGHT SCREEN
  for _ in $(seq 1 50); do
    eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
    [ "$WIDTH" = "$SCREEN_W" ] && [ "$HEIGHT" = "$SCREEN_H" ] && [ "$X" = 0 ] && [ "$Y" = 0 ] && return 0
    sleep 0.2
  done
  fail "$1: the window is ${WIDTH}x${HEIGHT} at $X,$Y on a ${SCREEN_W}x${SCREEN_H} screen"
}

# No window manager: the program places itself.
start_host
sleep 2  # a desktop start saves its frame a moment after it settles
stop_host
start_host KORVANTA_FORCED_LAYOUT=tv
expect_whole_screen "without a window manager, after a desktop start"
stop_host

# Under a window manager, which is asked for full screen.
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"
start_host KORVANTA_FORCED_LAYOUT=tv
expect_whole_screen "under openbox"
xprop -id "$WINDOW_ID" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "openbox was not asked for full screen"
stop_host
echo "PASS ($KORVANTA_TV_WINDOW_SCREEN)"
