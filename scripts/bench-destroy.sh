#!/usr/bin/env bash
# What KXPOPOUT_DestroyWindow costs the host's thread: builds the library as
# it is now and at a git revision (default main), and times both side by side
# in one run under Wine, while the stand-in engine draws at 60 frames a second
# and while its render thread waits for the host's thread.
#   bash scripts/bench-destroy.sh [revision]
set -euo pipefail
source "$(dirname "$0")/common.sh"
run_windows_bench destroy "${1:-main}"
