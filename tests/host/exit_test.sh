#!/usr/bin/env bash
# The whole app in a real X server under a window manager (openbox): closing the window
# the way a user does (the window manager's Alt+F4, which sends WM_DELETE_WINDOW) quits
# the program: the frame changed a moment before is saved at quit, the App lets go of
# its database (closed cleanly, no write-ahead log left), the program ends with status 0
# and nothing it started is left running.
# Usage: exit_test.sh HOST_PROGRAM WITH_KEYRING. Exit 77 (skipped) without Xvfb, xdotool,
# openbox or a key store to start.
set -uo pipefail

HOST="$1"
WITH_KEYRING="$2"

if [ "${KORVANTA_EXIT_TEST_INSIDE:-}" != 1 ]; then
  for tool in Xvfb xdotool openbox dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  export KORVANTA_EXIT_TEST_INSIDE=1
  # A bus and a key store of this run only, so that the App gets past its key store.
  unset DBUS_SESSION_BUS_ADDRESS
  exec bash "$(dirname "$0")/../support/xvfb_exec.sh" "$WITH_KEYRING" bash "$0" "$@"
fi

WORK="$(mktemp -d)"
HOST_PID=""
WM_PID=""
cleanup() {
  [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$WORK/host.log" ] && { echo "--- host output"; cat "$WORK/host.log"; }
  exit 1
}

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_CACHE_HOME="$WORK/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND
export KORVANTA_STARTUP_TRACE=1

openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"

# Every process below PID, depth first.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

"$HOST" >"$WORK/host.log" 2>&1 &
HOST_PID=$!
WINDOW_ID=""
for _ in $(seq 1 150); do
  WINDOW_ID="$(xdotool search --onlyvisible --name '^KORVANTA$' 2>/dev/null | head -n 1)"
  [ -n "$WINDOW_ID" ] && grep -q "root view loaded" "$WORK/host.log" && break
  kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended before showing its window"
  sleep 0.2
done
[ -n "$WINDOW_ID" ] || fail "no window titled KORVANTA appeared"
grep -q "root view loaded" "$WORK/host.log" || fail "the App did not load its root view"
sleep 2  # the first page and what follows it

DB="$(find "$XDG_DATA_HOME" -name '*.db' -o -name '*.sqlite' 2>/dev/null | head -n 1)"
[ -n "$DB" ] || fail "the App opened no database under $XDG_DATA_HOME"
[ -f "$DB-wal" ] || fail "the database is not open in write-ahead mode ($DB)"
CHILDREN="$(descendants "$HOST_PID")"

# A frame the user changed just before closing: saved at quit, not only after a pause.
xdotool windowsize "$WINDOW_ID" 1100 720
for _ in $(seq 1 25); do
  eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
  [ "$WIDTH" = 1100 ] && [ "$HEIGHT" = 720 ] && break
  sleep 0.05
done
[ "$WIDTH" = 1100 ] && [ "$HEIGHT" = 720 ] || fail "the window was not made 1100x720 (${WIDTH}x${HEIGHT})"

# Closed through the window manager, as the frame's close button or Alt+F4 would.
xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
xdotool key --clearmodifiers alt+F4
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$HOST_PID" 2>/dev/null; then
    wait "$HOST_PID"
    status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  fail "the program still runs 10 s after its window was closed"
fi
HOST_PID=""
[ "$status" = 0 ] || fail "exit status $status"
xdotool search --name '^KORVANTA$' >/dev/null 2>&1 && fail "a KORVANTA window is still there"

for child in $CHILDREN; do
  kill -0 "$child" 2>/dev/null && fail "process $child ($(cat /proc/"$child"/comm 2>/dev/null)) outlived the program"
done
[ -f "$DB-wal" ] && fail "the database was not closed (its write-ahead log is still there)"
grep -q "1100 720" "$XDG_CONFIG_HOME/KORVANTA/KORVANTA.conf" 2>/dev/null ||
  fail "the frame changed before closing was not saved ($(cat "$XDG_CONFIG_HOME/KORVANTA/KORVANTA.conf" 2>/dev/null))"
if grep -E -q "terminate called|QObject::~QObject|Segmentation|Aborted|ASSERT" "$WORK/host.log"; then
  fail "the exit path complained"
fi

echo "PASS: closed through the window manager: frame saved, database closed, exit status 0, nothing left running"
