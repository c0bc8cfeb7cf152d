#!/usr/bin/env bash
# Writes src/startup_code_order.txt: the App library's functions that run from start-up to
# the home page (signed in, pictures loaded), those of the first page first, then the
# compiled QML of the files those pages load. The link lays these out together at the
# front of the library, so that the home page maps little of its code and data. Run it
# again when start-up or the home page change much; a function missing from the list only
# lies farther back. Takes a few minutes: the app runs under callgrind.
# Usage: bench/startup_code_order.sh [seconds at the home page]   (default 240; under
# callgrind the app runs some 50 times slower, so that is a few seconds of its own)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HOME_SEC="${1:-240}"
command -v valgrind >/dev/null || { echo "cần valgrind: chạy scripts/install-deps" >&2; exit 1; }
source "$ROOT/bench/whole_app_setup.sh"

cat >"$WORK/record.sh" <<'INNER'
set -euo pipefail
BUILD="$1"; ROOT="$2"; WORK="$3"; HOME_SEC="$4"
source "$ROOT/bench/signed_in_service.sh"
CALLGRIND=(valgrind --tool=callgrind --demangle=no --dump-instr=no)
# The first page as the start-up benchmark sees it: signed out, the configuration cached.
KORVANTA_QUIT_AFTER_FIRST_PAGE=1 timeout 300 "${CALLGRIND[@]}" \
  --callgrind-out-file="$WORK/first_page.callgrind" "$BUILD/host/korvanta" >"$WORK/first_page.log" 2>&1
sign_in_sample_account
# Left at the home page, then ended as a user would end it; callgrind writes on the way out.
timeout -s TERM "$HOME_SEC" "${CALLGRIND[@]}" \
  --callgrind-out-file="$WORK/home.callgrind" "$BUILD/host/korvanta" >"$WORK/home.log" 2>&1 || true
INNER

"$ROOT/scripts/with-keyring" xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$WORK/record.sh" "$BUILD" "$ROOT" "$WORK" "$HOME_SEC"
python3 "$ROOT/bench/startup_code_order.py" "$BUILD/src/libkorvanta_app.so" \
  "$WORK/first_page.callgrind" "$WORK/home.callgrind" >"$ROOT/src/startup_code_order.txt"
echo "wrote $(wc -l <"$ROOT/src/startup_code_order.txt") names to src/startup_code_order.txt"
