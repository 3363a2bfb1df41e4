#!/usr/bin/env bash
# Builds and runs the track-label benchmark natively, without sanitizers.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_native native-release ""
cmake --build "$BUILD/native-release" -j "$JOBS" --target bench_labels
exec "$BUILD/native-release/bench_labels"
