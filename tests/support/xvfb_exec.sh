#!/usr/bin/env bash
# Runs a command on a private X server of its own: Xvfb picks a free display itself and
# tells it back (-displayfd), so several of these may start at the same moment. (xvfb-run -a
# guesses a free number from the lock files, and two started together can guess the same
# one: the second server fails and its command finds no display.)
#
#   xvfb_exec.sh [-s "SERVER ARGS"] COMMAND [ARGS...]      (default "-screen 0 1920x1080x24")
#
# Exit status: the command's; 77 (skipped) when Xvfb is not installed, 1 when it did not start.
set -uo pipefail
server_args="-screen 0 1920x1080x24"
if [ "${1:-}" = "-s" ]; then server_args="$2"; shift 2; fi
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 77; }

work="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-exec.XXXXXX")"
mkfifo "$work/display"
# -noreset: by default the server resets whenever its last client leaves, and a client
# connecting during that reset (a program starting while a script's xdotool comes and
# goes) is turned away.
# shellcheck disable=SC2086  # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$work/display" 2>"$work/server.log" &
server=$!
cleanup() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The server writes its display number once it accepts connections; a server that died
# closes the pipe without one. A generous limit: a loaded machine can be slow to start it.
display=""
read -r -t 60 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "xvfb_exec: Xvfb did not start:" >&2; cat "$work/server.log" >&2; exit 1
fi
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
