#!/usr/bin/env bash
# Runs a test program where a screen reader meets it: on a private X server (Xvfb), with
# a session bus and an accessibility bus of this run only (at-spi-bus-launcher; the bus
# starts the registry when first asked) and Qt's bridge to that bus on. Exit 77 (skipped)
# without Xvfb, dbus-run-session, xdotool, the bus launcher or pyatspi.
# Usage: atspi_run.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

LAUNCHER=/usr/libexec/at-spi-bus-launcher

if [ "${KORVANTA_ATSPI_INSIDE:-}" != 1 ]; then
  for tool in Xvfb dbus-run-session dbus-send xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  if [ ! -x "$LAUNCHER" ]; then
    echo "SKIP: at-spi-bus-launcher is not installed (at-spi2-core)"
    exit 77
  fi
  if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: pyatspi is not installed (python3-pyatspi)"
    exit 77
  fi
  export KORVANTA_ATSPI_INSIDE=1
  # Buses of this run only.
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  exec bash "$(dirname "$0")/../support/xvfb_exec.sh" dbus-run-session -- bash "$0" "$@"
fi

"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
LAUNCHER_PID=$!
trap 'kill "$LAUNCHER_PID" 2>/dev/null; wait "$LAUNCHER_PID" 2>/dev/null' EXIT

# The accessibility bus is up once the launcher hands out its address.
bus_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    grep -q 'unix:'
}
# A generous limit: a loaded machine can be slow to start it.
for _ in $(seq 1 300); do
  bus_up && break
  kill -0 "$LAUNCHER_PID" 2>/dev/null || break
  sleep 0.1
done
bus_up || { echo "FAIL: the accessibility bus did not come up"; exit 1; }

# A listening screen reader when the test asks for one (KORVANTA_ATSPI_LISTENER=1).
if [ "${KORVANTA_ATSPI_LISTENER:-}" = 1 ]; then
  /usr/bin/python3 "$(dirname "$0")/listening_reader.py" >/dev/null 2>&1 &
  READER_PID=$!
  trap 'kill "$READER_PID" "$LAUNCHER_PID" 2>/dev/null; wait "$LAUNCHER_PID" 2>/dev/null' EXIT
fi

# The software renderer unless the test asks for another (KORVANTA_ATSPI_QUICK_BACKEND).
export QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND="${KORVANTA_ATSPI_QUICK_BACKEND:-software}"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 KORVANTA_ATSPI_BUS=1
"$@"
status=$?
exit "$status"
