#!/usr/bin/env bash
# The signed-in home of two variants of KORVANTA side by side with the bare Qt Quick window:
# each run starts variant A, then B, then the bare window, in turn on one virtual display,
# the app signed in with the sample account against the stand-in service (up throughout)
# and its pictures in the disk cache. For each it reads how long after its start the home
# settled (its lists and continue row shown, no placeholder or loading picture in view;
# the bare window: its first frame) and its peak resident size (VmHWM) SETTLE_SEC later,
# then prints the medians and ranges, each variant's ratio and difference to the bare
# window and the pairwise B / A. A variant is a list of environment assignments for the
# app, where HOST=<program> runs another build's host program instead; "-" is the app as
# built. CPUS=0,1 runs everything (display, service, programs) on those processors only.
# Usage: [CPUS=0,1] bench/signed_in_home_side_by_side.sh "<variant A>" "<variant B>" [runs] [settle seconds]
#        (defaults 5 and 3)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VARIANT_A="${1:?variant A}"
VARIANT_B="${2:?variant B}"
RUNS="${3:-5}"
SETTLE_SEC="${4:-3}"
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/measure.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; RUNS="$3"; WORK="$4"; SETTLE_SEC="$5"; VARIANT_A="$6"; VARIANT_B="$7"
source "$ROOT/bench/signed_in_service.sh"
sign_in_sample_account
# A year of VIP left: no renewal reminder covers the page.
curl -sk -X POST "$ORIGIN/__account/vip" -d '{"daysLeft": 365}' >/dev/null
export KORVANTA_REPORT_HOME_SETTLED=1
assignments() { local out="KORVANTA_VARIANT=1" word; for word in $1; do case "$word" in HOST=*|-) ;; *) out="$out $word" ;; esac; done; echo "$out"; }
program() { local word; for word in $1; do case "$word" in HOST=*) echo "${word#HOST=}"; return ;; esac; done; echo "$BUILD/host/korvanta"; }
# "<ms> <peak KiB>" of a program that prints "... after <ms> ms" once it has settled.
held() {
  local out="$WORK/held.out" pid ms=""
  : >"$out"
  "$@" >"$out" 2>"$WORK/held.err" &
  pid=$!
  for _ in $(seq 600); do
    ms="$(sed -n 's/.* after \([0-9]*\) ms/\1/p' "$out" | tail -n1)"
    [ -n "$ms" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ms" ]; then
    echo "$* did not settle; the end of its error stream:" >&2
    tail -n 5 "$WORK/held.err" >&2
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
  fi
  sleep "$SETTLE_SEC"
  echo "$ms $(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
variant() { # shellcheck disable=SC2046  (each variant is a list of assignments)
  held env $(assignments "$1") "$(program "$1")"; }
# One run left out: the first one signed in also fetches the pictures into the disk cache.
variant "$VARIANT_A" >/dev/null || true
for i in $(seq "$RUNS"); do
  a="$(variant "$VARIANT_A")" || continue
  b="$(variant "$VARIANT_B")" || continue
  bare="$(held "$BUILD/bench/bare_window_bench" --stay)" || continue
  echo "$a $b $bare"
done
INNER

PIN=()
[ -n "${CPUS:-}" ] && PIN=(taskset -c "$CPUS")
"${PIN[@]}" "$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/measure.sh" "$BUILD" "$ROOT" "$RUNS" "$WORK" "$SETTLE_SEC" "$VARIANT_A" "$VARIANT_B" >"$WORK/runs.txt"

echo "processors: ${CPUS:-all $(nproc)}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$WORK/runs.txt" "$VARIANT_A" "$VARIANT_B" <<'PY'
import statistics, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 6]
if len(rows) < 2:
    sys.exit("too few complete runs")
med = statistics.median
def spread(values, unit, digits=0):
    return f"median {med(values):.{digits}f}{unit} (range {min(values):.{digits}f}-{max(values):.{digits}f})"
print(f"runs: {len(rows)}")
for a_ms, a_kib, b_ms, b_kib, bare_ms, bare_kib in rows:
    print(f"  A {a_ms:5.0f} ms {a_kib / 1024:6.1f} MiB   B {b_ms:5.0f} ms {b_kib / 1024:6.1f} MiB"
          f"   bare {bare_ms:4.0f} ms {bare_kib / 1024:6.1f} MiB")
for index, name in ((0, sys.argv[2]), (2, sys.argv[3])):
    label = "AB"[index // 2]
    print(f"{label} {name}: settled {spread([r[index] for r in rows], ' ms')}, "
          f"ratio to the bare window {spread([r[index] / r[4] for r in rows], '', 2)}; "
          f"peak {spread([r[index + 1] / 1024 for r in rows], ' MiB', 1)}, "
          f"over the bare window {spread([(r[index + 1] - r[5]) / 1024 for r in rows], ' MiB', 1)}")
print(f"bare Qt Quick window: first frame {spread([r[4] for r in rows], ' ms')}; "
      f"peak {spread([r[5] / 1024 for r in rows], ' MiB', 1)}")
print(f"B / A settle time (pairwise): {spread([r[2] / r[0] for r in rows], '', 3)}; "
      f"B - A peak: {spread([(r[3] - r[1]) / 1024 for r in rows], ' MiB', 1)}")
PY
