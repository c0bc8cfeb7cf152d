# Sourced by the benchmarks that run the whole app, with ROOT set to the source tree: builds
# the optimised app, the stand-in service and the bare window into build/bench (BUILD), and
# gives the run a folder of its own (WORK, removed at exit) that holds the app's database,
# cache and window place.
cd "$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/korvanta-ccache}"
cmake --preset bench >/dev/null
cmake --build --preset bench --parallel 4 --target korvanta korvanta-devservice bare_window_bench >/dev/null
BUILD="$ROOT/build/bench"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache"

# The stand-in service's data as shipped, but with no release: the app is up to date, so
# no update prompt covers the measured pages.
SERVICE_DATA="$WORK/service-data"
cp -r "$ROOT/devservice/data" "$SERVICE_DATA"
python3 - "$SERVICE_DATA/releases.json" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path, encoding="utf-8"))
data["releases"] = []
json.dump(data, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
