# Sourced by the benchmarks that run the whole app, with ROOT set to the source tree: builds
# the optimised app, the stand-in service and the bare window into build/bench (BUILD), and
# gives the run a folder of its own (WORK, removed at exit) that holds the app's database,
# cache and window place.
cd "$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvanta-ccache}"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel "$(nproc)" --target korvanta korvanta-devservice bare_window_bench >/dev/null
BUILD="$ROOT/build/bench"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache"
