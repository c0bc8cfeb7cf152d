#!/usr/bin/env bash
# Start-up of two variants of KORVANTA side by side: each run starts variant A, then B, then
# the bare Qt Quick window, in turn on one virtual display with the configuration cached
# (the service down during the timed runs), and prints each median, the quartiles and the
# ratio B / A, then each one's peak resident size (up to its first page or frame, where it
# quits) and its difference to the bare window's. A variant is a list of environment assignments for the app (LD_PRELOAD=...,
# LD_LIBRARY_PATH=<folder with another build's libkorvanta_app.so>, QSG_RENDER_LOOP=basic),
# where HOST=<program> runs another build's host program instead; "-" is the app as built.
# CPUS=0,1 runs everything (display, programs) on those processors only.
# Usage: [CPUS=0,1] bench/startup_side_by_side.sh "<variant A>" "<variant B>" [runs]   (default 12)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VARIANT_A="${1:?variant A}"
VARIANT_B="${2:?variant B}"
RUNS="${3:-12}"
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; RUNS="$3"; WORK="$4"; VARIANT_A="$5"; VARIANT_B="$6"
export KORVANTA_QUIT_AFTER_FIRST_PAGE=1
ms() { sed -n 's/.* after \([0-9]*\) ms/\1/p' | tail -n1; }
# "<ms> <peak KiB>" of a program that prints "... after <ms> ms" and quits.
timed() {
  local ms
  ms="$(/usr/bin/time -f %M -o "$WORK/peak.txt" "$@" 2>/dev/null | ms)"
  echo "$ms $(tail -n1 "$WORK/peak.txt")"
}
# The assignments of a variant, without HOST=; and the program it runs.
assignments() { local out="KORVANTA_VARIANT=1" word; for word in $1; do case "$word" in HOST=*|-) ;; *) out="$out $word" ;; esac; done; echo "$out"; }
program() { local word; for word in $1; do case "$word" in HOST=*) echo "${word#HOST=}"; return ;; esac; done; echo "$BUILD/host/korvanta"; }
run() { # shellcheck disable=SC2046  (each variant is a list of assignments)
  timed env $(assignments "$1") timeout 60 "$(program "$1")"; }

# The stand-in service is up for one run of the app, which caches the configuration, and
# down for the timed runs.
source "$ROOT/bench/signed_in_service.sh"
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null || true

for i in $(seq "$RUNS"); do
  a="$(run "$VARIANT_A")"
  b="$(run "$VARIANT_B")"
  bare="$(timed timeout 60 "$BUILD/bench/bare_window_bench")"
  echo "$a $b $bare"
done
INNER

PIN=()
[ -n "${CPUS:-}" ] && PIN=(taskset -c "$CPUS")
"${PIN[@]}" "$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$RUNS" "$WORK" "$VARIANT_A" "$VARIANT_B" >"$WORK/runs.txt"

echo "processors: ${CPUS:-all $(nproc)}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$WORK/runs.txt" "$VARIANT_A" "$VARIANT_B" <<'PY'
import statistics, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 6]
if len(rows) < 2:
    sys.exit("too few complete runs")
med = statistics.median
def line(values):
    q = statistics.quantiles(values)
    return f"median {med(values):.0f} ms (quartiles {q[0]:.0f}-{q[2]:.0f}, range {min(values):.0f}-{max(values):.0f})"
def spread(values, unit="", digits=2):
    return f"{med(values):.{digits}f}{unit} (range {min(values):.{digits}f}-{max(values):.{digits}f})"
a = [r[0] for r in rows]; b = [r[2] for r in rows]; bare = [r[4] for r in rows]
print(f"runs: {len(rows)}")
print(f"A {sys.argv[2]}: {line(a)}; ratio to the bare window {spread([r[0] / r[4] for r in rows])}")
print(f"B {sys.argv[3]}: {line(b)}; ratio to the bare window {spread([r[2] / r[4] for r in rows])}")
print(f"bare Qt Quick window: {line(bare)}")
print(f"B / A (pairwise ratios): {spread([r[2] / r[0] for r in rows], digits=3)}")
for index, name in ((1, "A"), (3, "B")):
    print(f"{name} peak memory {spread([r[index] / 1024 for r in rows], ' MiB', 1)}, over the bare window "
          f"{spread([(r[index] - r[5]) / 1024 for r in rows], ' MiB', 1)}")
print(f"bare window peak memory {spread([r[5] / 1024 for r in rows], ' MiB', 1)}")
PY
