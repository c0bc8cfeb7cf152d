#!/usr/bin/env bash
# Start-up side by side with a general media centre (the `kodi` package of Debian 12): on one
# virtual display, in turn, the peer with a fresh home folder from its start to the first
# frame of its home screen, and KORVANTA with a cached configuration from its start to its
# first page. Prints each pair, both medians and spreads, and their ratio.
# The peer is timed from outside: bench/peer_home_frame.py reads a few rows of the display
# every 20 ms and takes the first frame that shows the screen the peer settles on once its
# log says its home window is up (its splash and the black before and after it are far from
# that screen). KORVANTA reports its own first page, as in bench/startup_first_page.sh.
# Installs the peer when it is missing (needs root or sudo); nothing else installs it.
# Usage: bench/peer_first_frame.sh [pairs]   (default 5)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PAIRS="${1:-5}"

if ! dpkg-query -W -f '${Status}' kodi 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends kodi >/dev/null \
    || { $SUDO apt-get update >/dev/null && $SUDO apt-get install -y --no-install-recommends kodi >/dev/null; }
fi
PEER_VERSION="$(dpkg-query -W -f '${Version}' kodi)"

# Builds into BUILD; the app keeps its database, cache and window place in WORK only.
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; PAIRS="$3"; WORK="$4"
export KORVANTA_QUIT_AFTER_FIRST_PAGE=1
ms() { sed -n 's/.* after \([0-9]*\) ms/\1/p' | tail -n1; }

# The stand-in service is up for one run of the app, which caches the configuration, and
# down for the timed runs.
source "$ROOT/bench/signed_in_service.sh"
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null || true

for i in $(seq "$PAIRS"); do
  mkdir "$WORK/peer-home"
  peer="$(python3 "$ROOT/bench/peer_home_frame.py" "$WORK/peer-home" -- kodi)"
  rm -rf "$WORK/peer-home"
  app="$(timeout 60 "$BUILD/host/korvanta" 2>/dev/null | ms)"
  echo "$peer $app"
done
INNER

load() { awk -v cores="$(nproc)" '{print $1 " " $2 " " $3 " (" cores " cores)"}' /proc/loadavg; }
LOAD_BEFORE="$(load)"
"$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$PAIRS" "$WORK" >"$WORK/pairs.txt"

echo "load average before: $LOAD_BEFORE; after: $(load)"
python3 - "$WORK/pairs.txt" "$PEER_VERSION" <<'PY'
import statistics, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 4]
if not rows:
    sys.exit("no complete pair")
for n, (peer, peer_log, _, app) in enumerate(rows, 1):
    print(f"pair {n}: peer {peer:.0f} ms (home window in its log at {peer_log:.0f} ms), "
          f"KORVANTA {app:.0f} ms")
def figure(values):
    return (f"median {statistics.median(values):.0f} ms "
            f"(spread {min(values):.0f}-{max(values):.0f})")
peer = [r[0] for r in rows]
app = [r[3] for r in rows]
print(f"pairs: {len(rows)}, one Xvfb display 1920x1080x24, peer and KORVANTA in turn")
print(f"peer (kodi {sys.argv[2]}), fresh home folder, start to its home screen's first frame: "
      f"{figure(peer)}")
print(f"peer's log, start to its home window made:  {figure([r[1] for r in rows])}")
print(f"KORVANTA, process start to first page (cached configuration): {figure(app)}")
print(f"ratio peer / KORVANTA: median of pairwise ratios "
      f"{statistics.median(p / a for p, a in zip(peer, app)):.1f}, "
      f"ratio of medians {statistics.median(peer) / statistics.median(app):.1f}")
print(f"display poller's own CPU while timing the peer: median "
      f"{100 * statistics.median(r[2] for r in rows):.1f} % of a core")
PY
