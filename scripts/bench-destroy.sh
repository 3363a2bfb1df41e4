#!/usr/bin/env bash
# What KXPOPOUT_DestroyWindow costs the host's thread: builds the library as
# it is now and at a git revision (default main), and times both side by side
# in one run under Wine, while the stand-in engine draws at 60 frames a second
# and while its render thread waits for the host's thread.
#   bash scripts/bench-destroy.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
REV="${1:-main}"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative bench_destroy >/dev/null

OUT="$BUILD/bench-destroy"
rm -rf "$OUT/src" && mkdir -p "$OUT/src" "$OUT/then" "$OUT/now"
git -C "$ROOT" archive "$REV" | tar -x -C "$OUT/src"
cmake -S "$OUT/src" -B "$OUT/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIMGUI_DIR="$ROOT/.cache/imgui" >/dev/null
cmake --build "$OUT/build" -j "$JOBS" --target VantorNative >/dev/null
cp "$OUT/build/VantorNative.dll" "$OUT/then/"
cp "$BUILD/windows/VantorNative.dll" "$OUT/now/"
cp "$BUILD/windows/bench_destroy.exe" "$OUT/"

trap stop_private_display EXIT
start_private_display
init_wine_prefix
cd "$OUT"
echo "then = $(git -C "$ROOT" rev-parse --short "$REV"), now = this checkout"
wine bench_destroy.exe 'then\VantorNative.dll' 'now\VantorNative.dll'
