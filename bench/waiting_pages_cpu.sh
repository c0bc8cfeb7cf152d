#!/usr/bin/env bash
# CPU the app uses while it waits on a page that stays up for minutes: the TV sign-in code,
# the TV VIP reminder's QR code, the TV donation QR code (on a 1280x720 screen with no window
# manager, then on a 1920x1080 one under openbox) and the desktop payment page (1920x1080).
# The real app under Xvfb in the TV road's setting (tests/tv_road/tv_road_test.sh), driven by
# remote keys and the accessibility bus (waiting_pages_cpu.py); each page is left alone for the
# given seconds and its CPU time (every thread) is printed in cores; the goal is under 0.1.
# Usage: bench/waiting_pages_cpu.sh [seconds] [build folder]   (defaults 10 and build/ci)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${2:-$ROOT/build/ci}" && pwd)"
HOST="$BUILD/host/korvanta"
[ -x "$HOST" ] || { echo "no $HOST: build the ci preset first" >&2; exit 1; }
export KORVANTA_WAIT_CPU_SECONDS="${1:-10}"
export KORVANTA_TV_ROAD_DRIVER="$ROOT/bench/waiting_pages_cpu.py"
cat /proc/loadavg | awk '{print "load average: " $1 " " $2 " " $3}'
bash "$ROOT/tests/tv_road/tv_road_test.sh" "$HOST" "$BUILD/devservice/korvanta-devservice" \
  "$ROOT/scripts/with-keyring"
