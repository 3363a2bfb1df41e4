#!/usr/bin/env bash
# Runs a Windows test program under Wine on three monitors of different sizes:
# a larger one above the primary, a smaller one left of it, and gaps that
# their bounding box covers. Xephyr, on a private Xvfb, shows them as
# Xinerama heads; Wine's RandR path sees Xephyr as one monitor, so a Wine
# prefix of its own reads them from Xinerama.
# $1: the program, the rest its arguments.
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
export WINEPREFIX="$BUILD/windows/wineprefix-monitors"
export VN_EXPECT_MONITORS=3

EPHYR_PID=""
stop_all() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$EPHYR_PID" ]; then kill "$EPHYR_PID" 2>/dev/null; wait "$EPHYR_PID" 2>/dev/null; fi
  stop_private_display
}
trap stop_all EXIT

start_private_display || exit 1
# Xephyr on the private display. Heads in X coordinates; Wine puts the
# primary (head 0) at 0,0: primary 1600x1200 at 0,0; above 1920x1080 at
# -320,-1080; left 1280x1024 at -1280,0.
start_x_server 141 190 Xephyr +xinerama -nolisten tcp -no-host-grab \
  -origin 1280,1080 -screen 1600x1200 -origin 960,0 -screen 1920x1080 \
  -origin 0,1080 -screen 1280x1024 || { echo "no free X display for Xephyr" >&2; exit 1; }
EPHYR_PID=$X_SERVER_PID

init_wine_prefix
set_wine_user_value '"UseXRandR"="N"' 'HKCU\Software\Wine\X11 Driver' UseXRandR REG_SZ N
wine "$@"
