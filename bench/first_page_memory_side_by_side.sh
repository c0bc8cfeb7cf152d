#!/usr/bin/env bash
# Peak resident memory at the home page of two variants of KORVANTA side by side: each run
# starts variant A, then B, then the bare Qt Quick window, in turn on one virtual display,
# each signed in with the sample account against the stand-in service and left open as
# long, and prints each one's peak (VmHWM), the medians, each variant's difference to the
# bare window and the median of the pairwise differences B - A. A variant is a list of
# environment assignments for the app (LD_LIBRARY_PATH=<folder with another build's
# libkorvanta_app.so>, QSG_RENDER_LOOP=basic, ...), where HOST=<program> runs another
# build's host program instead; "-" is the app as built.
# Usage: bench/first_page_memory_side_by_side.sh "<variant A>" "<variant B>" [runs] [seconds open]
#        (defaults 4 and 12)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VARIANT_A="${1:?variant A}"
VARIANT_B="${2:?variant B}"
RUNS="${3:-4}"
OPEN_SEC="${4:-12}"
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; RUNS="$3"; WORK="$4"; OPEN_SEC="$5"; VARIANT_A="$6"; VARIANT_B="$7"
source "$ROOT/bench/signed_in_service.sh"
sign_in_sample_account
# The assignments of a variant, without HOST=; and the program it runs.
assignments() { local out="KORVANTA_VARIANT=1" word; for word in $1; do case "$word" in HOST=*|-) ;; *) out="$out $word" ;; esac; done; echo "$out"; }
program() { local word; for word in $1; do case "$word" in HOST=*) echo "${word#HOST=}"; return ;; esac; done; echo "$BUILD/host/korvanta"; }
# Peak resident size, in KiB, of a program left open OPEN_SEC seconds.
held() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$OPEN_SEC"
  kill -0 "$pid" 2>/dev/null || { echo "$* ended early" >&2; exit 1; }
  awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
variant() { # shellcheck disable=SC2046  (each variant is a list of assignments)
  held env $(assignments "$1") "$(program "$1")"; }
# One run left out: the first one signed in also fetches the pictures into the disk cache.
variant "$VARIANT_A" >/dev/null
for i in $(seq "$RUNS"); do
  echo "$(variant "$VARIANT_A") $(variant "$VARIANT_B") $(held "$BUILD/bench/bare_window_bench" --stay)"
done
INNER

"$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$RUNS" "$WORK" "$OPEN_SEC" "$VARIANT_A" "$VARIANT_B" >"$WORK/sizes.txt"

cat /proc/loadavg | awk '{print "load average: " $1 " " $2 " " $3}'
python3 - "$WORK/sizes.txt" "$VARIANT_A" "$VARIANT_B" <<'PY'
import statistics, sys
rows = [tuple(float(v) / 1024 for v in l.split()) for l in open(sys.argv[1]) if len(l.split()) == 3]
if len(rows) < 2:
    sys.exit("too few complete runs")
for a, b, bare in rows:
    print(f"A {a:6.1f} MiB  B {b:6.1f} MiB  bare {bare:6.1f} MiB")
def line(values):
    return f"median {statistics.median(values):.1f} MiB (range {min(values):.1f}-{max(values):.1f})"
print(f"runs: {len(rows)}")
for index, name in ((0, sys.argv[2]), (1, sys.argv[3])):
    over = [r[index] - r[2] for r in rows]
    print(f"{'AB'[index]} {name}: peak {line([r[index] for r in rows])}; over the bare window {line(over)}")
print(f"bare Qt Quick window: peak {line([r[2] for r in rows])}")
print(f"B - A (median of pairwise differences): {statistics.median(r[1] - r[0] for r in rows):+.1f} MiB"
      f" (range {min(r[1] - r[0] for r in rows):+.1f} to {max(r[1] - r[0] for r in rows):+.1f})")
PY
