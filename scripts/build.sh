#!/usr/bin/env bash
# Builds VantorNative.dll (build/windows/VantorNative.dll) and, when the demo
# host exists, runs it under Wine.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative
echo "built: $BUILD/windows/VantorNative.dll"
if [ -x "$ROOT/scripts/demo.sh" ]; then
  exec bash "$ROOT/scripts/demo.sh"
fi
