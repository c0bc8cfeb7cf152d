#!/usr/bin/env bash
# What each row of the desktop home page holds in memory: runs home_row_memory_bench (the
# bench build's) with the whole page and with one row left out, in turn on one virtual
# display, RUNS times each, and prints per row the median and range of the pairwise
# differences (whole page - page without the row) of the peak and resident size, of the
# decoded pictures kept and of the items. CPUS=0,1 runs it on those processors only.
# Usage: [CPUS=0,1] bench/home_row_memory.sh [runs]   (default 5)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-5}"
cd "$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvanta-ccache}"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel 4 --target home_row_memory_bench >/dev/null
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
ROWS="latest hot popular airing freehd donate pictures rows"
PIN=()
[ -n "${CPUS:-}" ] && PIN=(taskset -c "$CPUS")
"${PIN[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  for i in $(seq "$1"); do
    for row in $2; do
      "$3" none 2>/dev/null | tail -n1
      "$3" "$row" 2>/dev/null | tail -n1
    done
  done' _ "$RUNS" "$ROWS" "$ROOT/build/bench/bench/home_row_memory_bench" >"$WORK/runs.txt"
echo "processors: ${CPUS:-all $(nproc)}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$WORK/runs.txt" <<'PY'
import collections, statistics, sys
lines = [l.split() for l in open(sys.argv[1]) if len(l.split()) == 5]
pairs = collections.defaultdict(list)
whole = []
for first, second in zip(lines[::2], lines[1::2]):
    if first[0] != "none":
        continue
    a = [float(v) for v in first[1:]]; b = [float(v) for v in second[1:]]
    whole.append(a)
    pairs[second[0]].append([x - y for x, y in zip(a, b)])
def cell(values, scale=1024, digits=1):
    values = [v / scale for v in values]
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f} to {max(values):.{digits}f})"
print(f"whole page: peak {cell([w[0] for w in whole])} MiB, decoded pictures {cell([w[2] for w in whole])} MiB, "
      f"{statistics.median(w[3] for w in whole):.0f} items")
print("| left out | peak MiB | resident MiB | decoded pictures MiB | items |")
print("|---|---|---|---|---|")
for row, diffs in pairs.items():
    print(f"| {row} | {cell([d[0] for d in diffs])} | {cell([d[1] for d in diffs])} | "
          f"{cell([d[2] for d in diffs], digits=2)} | {cell([d[3] for d in diffs], scale=1, digits=0)} |")
PY
