#!/usr/bin/env bash
# What the settings file costs KXPOPOUT_CreateWindow: builds the library as it
# is now and at a git revision (default main), and times both side by side in
# one run under Wine with the same files (a normal one, 400 MB, 900 MB, 50 MB
# on one line).
#   bash scripts/bench-settings.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
REV="${1:-main}"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative bench_settings >/dev/null

OUT="$BUILD/bench-settings"
rm -rf "$OUT/src" "$OUT/Mods" && mkdir -p "$OUT/src" "$OUT/then" "$OUT/now"
git -C "$ROOT" archive "$REV" | tar -x -C "$OUT/src"
cmake -S "$OUT/src" -B "$OUT/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIMGUI_DIR="$ROOT/.cache/imgui" >/dev/null
cmake --build "$OUT/build" -j "$JOBS" --target VantorNative >/dev/null
cp "$OUT/build/VantorNative.dll" "$OUT/then/"
cp "$BUILD/windows/VantorNative.dll" "$OUT/now/"
cp "$BUILD/windows/bench_settings.exe" "$OUT/"

trap stop_private_display EXIT
start_private_display
init_wine_prefix
cd "$OUT"
echo "then = $(git -C "$ROOT" rev-parse --short "$REV"), now = this checkout"
wine bench_settings.exe 'then\VantorNative.dll' 'now\VantorNative.dll'
