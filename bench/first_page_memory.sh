#!/usr/bin/env bash
# Peak resident memory at the home page: KORVANTA signed in with the sample account against
# the stand-in service, left until the home page and its pictures have loaded, against a
# bare Qt Quick window of the same size left open as long. Both run in turn on one virtual
# display; prints each peak (VmHWM) and resident size (VmRSS), their medians and the
# difference of the peaks, then where the last run's resident memory lies, by kind of mapping.
# Usage: bench/first_page_memory.sh [runs] [seconds open]   (defaults 3 and 12)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-3}"
OPEN_SEC="${2:-12}"
# Builds into BUILD; the app keeps its database, cache and window place in WORK only.
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; RUNS="$3"; WORK="$4"; OPEN_SEC="$5"
source "$ROOT/bench/signed_in_service.sh"
sign_in_sample_account

# Peak and resident size of a process still running, in KiB.
sizes() { awk '/^VmHWM:/ {h=$2} /^VmRSS:/ {r=$2} END {print h, r}' "/proc/$1/status"; }
held() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$OPEN_SEC"
  kill -0 "$pid" 2>/dev/null || { echo "$1 ended early" >&2; exit 1; }
  sizes "$pid"
  cp "/proc/$pid/smaps" "$WORK/$(basename "$1").smaps"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
for i in $(seq "$RUNS"); do
  echo "$(held "$BUILD/host/korvanta") $(held "$BUILD/bench/bare_window_bench" --stay)"
done
# Whether the home page asked for its pictures, so the figure is that of a loaded page.
curl -sk "$ORIGIN/__log" | grep -o '/media/[a-z]*/' | wc -l >"$WORK/pictures.txt" || true
INNER

"$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$RUNS" "$WORK" "$OPEN_SEC" >"$WORK/sizes.txt"

cat /proc/loadavg | awk '{print "load average: " $1 " " $2 " " $3}'
echo "picture requests seen by the service: $(cat "$WORK/pictures.txt" 2>/dev/null || echo 0)"
python3 - "$WORK/sizes.txt" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 4]
if not rows:
    sys.exit("no complete run")
mib = lambda kib: kib / 1024
for app_peak, app_rss, bare_peak, bare_rss in rows:
    print(f"app peak {mib(app_peak):6.1f} MiB (resident {mib(app_rss):6.1f}); "
          f"bare peak {mib(bare_peak):6.1f} MiB (resident {mib(bare_rss):6.1f})")
app = statistics.median(r[0] for r in rows)
bare = statistics.median(r[2] for r in rows)
print(f"runs: {len(rows)}")
print(f"KORVANTA home page, signed in, pictures loaded: peak resident median {mib(app):.1f} MiB")
print(f"bare Qt Quick window 1280x800:                  peak resident median {mib(bare):.1f} MiB")
print(f"difference: {mib(app - bare):+.1f} MiB (target <= +40)")
PY
echo "resident by kind of mapping, last run (MiB):"
python3 "$ROOT/bench/smaps_breakdown.py" "$WORK/korvanta.smaps" "$WORK/bare_window_bench.smaps"
