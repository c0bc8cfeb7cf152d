#!/usr/bin/env bash
# Runs a test program with a sound server of this run only: PulseAudio on a private
# runtime folder with one null sink, "korvanta_test", whose monitor the test records
# (KORVANTA_SOUND_SINK names it). Programs of the run find the server through
# PULSE_SERVER and nothing else: no other server, no autospawn, nothing written to HOME.
# Exit 77 (skipped) without pulseaudio, pactl or parec.
# Usage: sound_server_run.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

for tool in pulseaudio pactl parec; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (pulseaudio, pulseaudio-utils)"
    exit 77
  fi
done

RUN_DIR="$(mktemp -d "${TMPDIR:-/tmp}/korvanta-sound.XXXXXX")"
chmod 700 "$RUN_DIR"
mkdir -p "$RUN_DIR/pulse" "$RUN_DIR/home"
SOCKET="$RUN_DIR/pulse/native"
printf 'autospawn = no\n' >"$RUN_DIR/client.conf"
unset PIPEWIRE_REMOTE
export XDG_RUNTIME_DIR="$RUN_DIR" PULSE_SERVER="unix:$SOCKET" PULSE_CLIENTCONFIG="$RUN_DIR/client.conf" \
  PULSE_COOKIE="$RUN_DIR/cookie"

# The server keeps its state under the run's folder as well.
HOME="$RUN_DIR/home" PULSE_STATE_PATH="$RUN_DIR/state" PULSE_RUNTIME_PATH="$RUN_DIR/pulse" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target="file:$RUN_DIR/server.log" \
  -L "module-null-sink sink_name=korvanta_test" \
  -L "module-native-protocol-unix socket=$SOCKET auth-anonymous=1" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null; rm -rf "$RUN_DIR"' EXIT

# A generous limit: a loaded machine can be slow to start it.
for _ in $(seq 1 300); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$SERVER_PID" 2>/dev/null || break
  sleep 0.1
done
if ! pactl list short sinks 2>/dev/null | grep -q korvanta_test; then
  echo "FAIL: the sound server did not come up"
  cat "$RUN_DIR/server.log" 2>/dev/null
  exit 1
fi

export KORVANTA_SOUND_SINK=korvanta_test
"$@"
status=$?
exit "$status"
