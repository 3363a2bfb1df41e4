#!/usr/bin/env bash
# What the settings file costs KXPOPOUT_CreateWindow: builds the library as it
# is now and at a git revision (default main), and times both side by side in
# one run under Wine with the same files (a normal one, 400 MB, 900 MB, 50 MB
# on one line).
#   bash scripts/bench-settings.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
run_windows_bench settings "${1:-main}"
