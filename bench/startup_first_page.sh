#!/usr/bin/env bash
# Start-up timing: how long after its process begins KORVANTA shows its first page when a
# valid configuration is cached (the service is down during the timed runs), against how
# long a bare Qt Quick window of the same size takes to show its first frame. Both run in
# turn on one virtual display; prints each median and their ratio.
# Usage: bench/startup_first_page.sh [runs]   (default 10)
# Where the time goes: run the app with KORVANTA_STARTUP_TRACE=1; it prints to the error
# stream when it reaches each start-up step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-10}"
# Builds into BUILD; the app keeps its database, cache and window place in WORK only.
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; RUNS="$3"; WORK="$4"
export KORVANTA_QUIT_AFTER_FIRST_PAGE=1
ms() { sed -n 's/.* after \([0-9]*\) ms/\1/p' | tail -n1; }

# The stand-in service is up for one run of the app, which caches the configuration, and
# down for the timed runs.
source "$ROOT/bench/signed_in_service.sh"
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null || true

for i in $(seq "$RUNS"); do
  app="$(timeout 60 "$BUILD/host/korvanta" 2>/dev/null | ms)"
  bare="$(timeout 60 "$BUILD/bench/bare_window_bench" 2>/dev/null | ms)"
  echo "$app $bare"
done
INNER

"$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$RUNS" "$WORK" >"$WORK/pairs.txt"

python3 - "$WORK/pairs.txt" <<'PY'
import statistics, sys
pairs = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 2]
if not pairs:
    sys.exit("no complete run")
app = statistics.median(p[0] for p in pairs)
bare = statistics.median(p[1] for p in pairs)
ratio = statistics.median(p[0] / p[1] for p in pairs)
print(f"runs: {len(pairs)}")
print(f"KORVANTA, process start to first page (cached configuration): median {app:.0f} ms")
print(f"bare Qt Quick window 1280x800, process start to first frame:   median {bare:.0f} ms")
print(f"ratio (median of pairwise ratios): {ratio:.2f}")
PY
