# Sourced by the roads that drive the host program over X and the accessibility bus:
# exits 77 (skipped) unless Xvfb, xdotool, xprop, openbox, a session bus, a key store,
# openssl, the accessibility bus launcher and pyatspi are all here, then leaves the
# caller's own buses behind so that the run starts its own. The caller sets LAUNCHER.
for tool in Xvfb xdotool xprop openbox dbus-run-session gnome-keyring-daemon openssl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
[ -x "$LAUNCHER" ] || { echo "SKIP: at-spi-bus-launcher is not installed (at-spi2-core)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi is not installed (python3-pyatspi)"; exit 77; }
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
