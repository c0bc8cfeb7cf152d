#!/usr/bin/env bash
# Runs a test program on a private X server (Xvfb) with Mesa's software OpenGL, so that the
# scene graph and libmpv draw through OpenGL. Exit 77 (skipped) without Xvfb.
set -uo pipefail
export QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1
exec bash "$(dirname "$0")/../support/xvfb_exec.sh" "$@"
