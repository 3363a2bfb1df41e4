#!/usr/bin/env bash
# What a pop-out window's frame costs through the real library, against a
# bare blit and present of the same texture, with 0, 300 and 2000 labels:
# builds the library as it is now and at a git revision (default main) and
# runs the benchmark under Wine for each, one after the other.
#   bash scripts/bench-frame.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
REV="${1:-main}"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative bench_frame >/dev/null

OUT="$BUILD/bench-frame"
mkdir -p "$OUT/then" "$OUT/now"
build_revision_dll "$REV" "$OUT"
cp "$OUT/build/VantorNative.dll" "$OUT/then/"
cp "$BUILD/windows/VantorNative.dll" "$OUT/now/"
cp "$BUILD/windows/bench_frame.exe" "$OUT/"

trap stop_private_display EXIT
start_private_display
init_wine_prefix
cd "$OUT"
for build in then now; do
  [ "$build" = then ] && echo "then = $(git -C "$ROOT" rev-parse --short "$REV")" || echo "now = this checkout"
  wine bench_frame.exe "$build\\VantorNative.dll"
done
