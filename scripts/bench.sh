#!/usr/bin/env bash
# Builds and runs the native benchmarks without sanitizers: the track labels'
# (bench_labels), the views' contexts (bench_views) and the first use of new
# characters (bench_glyphs), and the list menus' filter (bench_filter). One name
# as argument runs only that one:
# bash scripts/bench.sh views
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
configure_native native-release ""
names=("${1:-labels}")
[ $# -eq 0 ] && names=(labels views glyphs filter)
for name in "${names[@]}"; do
  cmake --build "$BUILD/native-release" -j "$JOBS" --target "bench_$name"
  "$BUILD/native-release/bench_$name"
done
