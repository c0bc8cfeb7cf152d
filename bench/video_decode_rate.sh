#!/usr/bin/env bash
# Decoded frames per second of libmpv through the OpenGL render API under Xvfb with Mesa's
# software renderer (llvmpipe), for 1080p and 2160p clips in H.264 and HEVC, against the
# clips' 30 fps. Makes the clips with ffmpeg in a temporary folder.
# Usage: video_decode_rate.sh [BENCH_PROGRAM]   (default build/bench/bench/video_decode_rate_bench)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH="${1:-$ROOT/build/bench/bench/video_decode_rate_bench}"
SECONDS_LONG="${KORVANTA_BENCH_CLIP_SECONDS:-6}"
CLIPS="$(mktemp -d)"
trap 'rm -rf "$CLIPS"' EXIT
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)
for size in 1920x1080 3840x2160; do
  for codec in libx264 libx265; do
    format=h264
    [ "$codec" = libx265 ] && format=hevc
    name="${size##*x}p-$format"
    quiet=()
    [ "$codec" = libx265 ] && quiet=(-x265-params log-level=error)
    "${FF[@]}" -f lavfi -i "testsrc2=size=$size:rate=30" -t "$SECONDS_LONG" -c:v "$codec" -preset ultrafast \
      -pix_fmt yuv420p "${quiet[@]}" "$CLIPS/$name.mkv"
  done
done
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
for clip in "$CLIPS"/*.mkv; do
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BENCH" "$clip" 30 "$(basename "$clip" .mkv)"
done
