#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb) with Mesa's software OpenGL, so that the
# scene graph and libmpv draw through OpenGL. Exit 77 (skipped) without xvfb-run.
set -uo pipefail
command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: xvfb-run is not installed"; exit 77; }
export QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
