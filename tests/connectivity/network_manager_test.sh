#!/usr/bin/env bash
# The network information over a mocked NetworkManager (python3-dbusmock) on a private
# bus that stands in for the system bus. Usage: network_manager_test.sh PRINTER_PROGRAM.
# Exit 77 (skipped) when python3-dbusmock or dbus-run-session is missing.
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PRINTER="$1"

# Debian's interpreter first: the package installs the module for it.
PYTHON=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import dbus, dbusmock' 2>/dev/null; then
    PYTHON="$candidate"
    break
  fi
done
if [ -z "$PYTHON" ]; then
  echo "SKIP: python3-dbusmock is not installed (scripts/install-deps installs it)"
  exit 77
fi
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "SKIP: dbus-run-session is not installed"
  exit 77
fi

exec dbus-run-session -- "$PYTHON" "$HERE/network_manager_test.py" "$PRINTER"
