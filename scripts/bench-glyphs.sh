#!/usr/bin/env bash
# The first use of 200 new Han characters through the built library under
# Wine: the host's calls, the render events (steady and worst until shown)
# and the frames until they show.
#   bash scripts/bench-glyphs.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative bench_glyphs >/dev/null
trap stop_private_display EXIT
start_private_display
init_wine_prefix
cd "$BUILD/windows"
for run in 1 2 3; do wine bench_glyphs.exe; done
