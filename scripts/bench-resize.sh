#!/usr/bin/env bash
# What a pop-out window's frame costs when its size changed since the frame
# before, against a frame of unchanged size: builds the library as it is now
# and at a git revision (default main), and times both side by side in one
# run under Wine.
#   bash scripts/bench-resize.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
run_windows_bench resize "${1:-main}"
