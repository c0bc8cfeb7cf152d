#!/usr/bin/env bash
# CPU while playing: the desktop player of the whole app against `mpv --vo=gpu` on a 1080p
# stream (1920x1080 30 fps H.264 + AAC), in windows of one size on one Xvfb display with
# Mesa's software renderer (see bench/play_cpu_bench.cpp). Makes the stand-in service's
# media with scripts/make-media, then swaps in the 1080p clip: its Matroska file and the
# same bitstream as the HLS stream. The clip (20 s longer than the measured stretch, for the
# warm-up and each run's start) is made once into build/bench/media-1080p-<length>s.
# Usage: bench/play_cpu_vs_mpv.sh [pairs, default 3] [seconds, default 60]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PAIRS="${1:-3}"
SECONDS_MEASURED="${2:-60}"
BUILD="$ROOT/build/bench"
LENGTH=$((SECONDS_MEASURED + 20))
MEDIA="$BUILD/media-1080p-${LENGTH}s"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvanta-ccache}"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "${KORVANTA_BENCH_JOBS:-2}" --target play_cpu_bench >/dev/null

if [ ! -f "$MEDIA/.done" ]; then
  FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)
  PART="$(mktemp -d "$MEDIA.tmp.XXXXXX")"
  trap 'rm -rf "$PART"' EXIT
  "$ROOT/scripts/make-media" "$PART/set"
  "${FF[@]}" -f lavfi -i "testsrc2=size=1920x1080:rate=30" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
    -t "$LENGTH" -map 0:v -map 1:a -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -keyint_min 60 \
    -sc_threshold 0 -b:v 5000k -c:a aac -b:a 96k -ac 2 "$PART/set/two-audio.mkv"
  rm -f "$PART"/set/hls/seg*.ts "$PART/set/hls/stream.m3u8"
  "${FF[@]}" -i "$PART/set/two-audio.mkv" -c copy -f hls -hls_time 2 -hls_playlist_type vod \
    -hls_segment_filename "$PART/set/hls/seg%03d.ts" "$PART/set/hls/stream.m3u8"
  cat >"$PART/set/hls/master.m3u8" <<'M3U'
#EXTM3U
#EXT-X-VERSION:3
#EXT-X-STREAM-INF:BANDWIDTH=5200000,RESOLUTION=1920x1080,CODECS="avc1.640028,mp4a.40.2"
stream.m3u8
M3U
  rm -rf "$MEDIA"
  mv "$PART/set" "$MEDIA"
fi

xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/bench/play_cpu_bench" "$MEDIA" "$PAIRS" "$SECONDS_MEASURED"
