#!/usr/bin/env bash
# The host program as a TV driven by a remote only: the TV layout forced through the
# environment, the stand-in service started for the run, real X key events (arrows,
# Return for OK, Escape for Back) sent to the window, and the focus read over the
# accessibility bus after every key (tv_road.py). Twice: on a 1280x720 screen with no
# window manager (as a kiosk TV runs it) and on a 1920x1080 screen under openbox.
# The same setting serves the keyboard roads of the other layouts: KORVANTA_ROAD_RUNS
# lists the runs as "WIDTHxHEIGHT bare|openbox LAYOUT", comma separated, and
# KORVANTA_TV_ROAD_DRIVER names their driver; the layout reaches it as KORVANTA_ROAD_LAYOUT.
# Usage: tv_road_test.sh HOST_PROGRAM DEVSERVICE_PROGRAM WITH_KEYRING
# Exit 77 (skipped) without Xvfb, xdotool, openbox, a key store, the bus launcher or pyatspi.
set -uo pipefail

HOST="$1"
DEVSERVICE="$2"
WITH_KEYRING="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
LAUNCHER=/usr/libexec/at-spi-bus-launcher

if [ -z "${KORVANTA_TV_ROAD_RUN:-}" ]; then
  . "$ROOT/tests/support/road_prerequisites.sh"
  status=0
  IFS=, read -ra RUNS <<<"${KORVANTA_ROAD_RUNS:-1280x720 bare tv,1920x1080 openbox tv}"
  for run in "${RUNS[@]}"; do
    set -- $run
    # The session bus's own chatter is left out.
    KORVANTA_TV_ROAD_RUN="$2" KORVANTA_ROAD_LAYOUT="${3:-tv}" bash "$ROOT/tests/support/xvfb_exec.sh" -s "-screen 0 ${1}x24" \
      "$WITH_KEYRING" bash "$0" "$HOST" "$DEVSERVICE" "$WITH_KEYRING" 2> >(grep -v "dbus-daemon\|dbus_cb_name_lost" >&2) || status=1
  done
  exit "$status"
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
  echo "FAIL ($KORVANTA_TV_ROAD_RUN): $*"
  [ -f "$WORK/host.log" ] && { echo "--- host output"; tail -n 30 "$WORK/host.log"; }
  # KORVANTA_TV_ROAD_KEEP names a folder for the host's output and the screenshots.
  [ -n "${KORVANTA_TV_ROAD_KEEP:-}" ] && cp "$WORK"/*.log "$WORK"/*.png "$KORVANTA_TV_ROAD_KEEP/" 2>/dev/null
  exit 1
}

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND

if [ "$KORVANTA_TV_ROAD_RUN" = openbox ]; then
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"
fi

# The accessibility bus, on the session bus the key store runs on.
"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 300); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    grep -q 'unix:' && break
  sleep 0.1
done

# The stand-in service with secrets of this run; the app is told them as a development
# build carries them.
bash "$ROOT/scripts/dev-secrets" "$WORK/secrets" >/dev/null || fail "scripts/dev-secrets failed"
MEDIA_ARGS=()
[ -n "${KORVANTA_TEST_MEDIA_DIR:-}" ] && [ -d "$KORVANTA_TEST_MEDIA_DIR" ] && MEDIA_ARGS=(--media "$KORVANTA_TEST_MEDIA_DIR")
"$DEVSERVICE" --port 0 --data "$ROOT/devservice/data" --keys "$WORK/secrets" "${MEDIA_ARGS[@]}" \
  >"$WORK/service.out" 2>"$WORK/service.log" &
PIDS+=($!)
# The downloads road stops the service to play an episode offline.
export KORVANTA_TV_ROAD_SERVICE_PID=$!
for _ in $(seq 1 200); do
  [ -s "$WORK/service.out" ] && break
  sleep 0.1
done
ORIGIN="$(head -n 1 "$WORK/service.out")"
[ -n "$ORIGIN" ] || { cat "$WORK/service.log"; fail "devservice did not start"; }

export KORVANTA_SERVICE_ORIGIN="$ORIGIN"
export KORVANTA_CONFIG_KEY_ID="$(cat "$WORK/secrets/config_key_id.txt")"
export KORVANTA_CONFIG_PUBLIC_KEY="$(cat "$WORK/secrets/config_public_key.hex")"
export KORVANTA_DEV_EXTRA_CA="$WORK/secrets/ca.pem"
export KORVANTA_FORCED_LAYOUT="${KORVANTA_ROAD_LAYOUT:-tv}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export KORVANTA_TV_ROAD_HOST="$HOST" KORVANTA_TV_ROAD_WORK="$WORK"
# KORVANTA_TV_ROAD_DRIVER: another driver run in the same setting (a benchmark's).
/usr/bin/python3 "${KORVANTA_TV_ROAD_DRIVER:-$HERE/tv_road.py}" || fail "the road did not hold (above)"
echo "PASS ($KORVANTA_TV_ROAD_RUN)"
