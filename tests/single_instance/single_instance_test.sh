#!/usr/bin/env bash
# The host program started twice on one profile, against the stand-in service, under
# Xvfb with openbox: the second start hands its route to the running app and ends; the
# running one comes to the front and opens the route (single_instance.py). A start on
# another profile (other HOME and XDG folders) opens a window of its own.
# Usage: single_instance_test.sh HOST_PROGRAM DEVSERVICE_PROGRAM WITH_KEYRING
# Exit 77 (skipped) without Xvfb, xdotool, openbox, a key store, the bus launcher or pyatspi.
set -uo pipefail

HOST="$1"
DEVSERVICE="$2"
WITH_KEYRING="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
LAUNCHER=/usr/libexec/at-spi-bus-launcher

if [ -z "${KORVANTA_SINGLE_INSTANCE_RUN:-}" ]; then
  . "$ROOT/tests/support/road_prerequisites.sh"
  # The session bus's own chatter is left out.
  KORVANTA_SINGLE_INSTANCE_RUN=1 bash "$ROOT/tests/support/xvfb_exec.sh" -s "-screen 0 1600x1000x24" \
    "$WITH_KEYRING" bash "$0" "$HOST" "$DEVSERVICE" "$WITH_KEYRING" 2> >(grep -v "dbus-daemon\|dbus_cb_name_lost" >&2)
  exit $?
fi

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }; done
  exit 1
}

unset QT_QPA_PLATFORM QT_QUICK_BACKEND XDG_RUNTIME_DIR
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"

# The accessibility bus, on the session bus the key store runs on.
"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 300); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    grep -q 'unix:' && break
  sleep 0.1
done

bash "$ROOT/scripts/dev-secrets" "$WORK/secrets" >/dev/null || fail "scripts/dev-secrets failed"
"$DEVSERVICE" --port 0 --data "$ROOT/devservice/data" --keys "$WORK/secrets" \
  >"$WORK/service.out" 2>"$WORK/service.log" &
PIDS+=($!)
for _ in $(seq 1 200); do
  [ -s "$WORK/service.out" ] && break
  sleep 0.1
done
ORIGIN="$(head -n 1 "$WORK/service.out")"
[ -n "$ORIGIN" ] || fail "devservice did not start"

export KORVANTA_SERVICE_ORIGIN="$ORIGIN"
export KORVANTA_CONFIG_KEY_ID="$(cat "$WORK/secrets/config_key_id.txt")"
export KORVANTA_CONFIG_PUBLIC_KEY="$(cat "$WORK/secrets/config_public_key.hex")"
export KORVANTA_DEV_EXTRA_CA="$WORK/secrets/ca.pem"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export KORVANTA_SINGLE_INSTANCE_HOST="$HOST" KORVANTA_SINGLE_INSTANCE_WORK="$WORK"
/usr/bin/python3 "$HERE/single_instance.py" || fail "the road did not hold (above)"
echo "PASS"
