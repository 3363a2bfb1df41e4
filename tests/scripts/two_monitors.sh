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
host_display="$DISPLAY"
for n in $(seq 141 190); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  # heads in X coordinates; Wine puts the primary (head 0) at 0,0:
  # primary 1600x1200 at 0,0; above 1920x1080 at -320,-1080; left 1280x1024 at -1280,0
  DISPLAY="$host_display" Xephyr ":$n" +xinerama -nolisten tcp -no-host-grab \
    -origin 1280,1080 -screen 1600x1200 -origin 960,0 -screen 1920x1080 \
    -origin 0,1080 -screen 1280x1024 >/dev/null 2>&1 &
  EPHYR_PID=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  if kill -0 "$EPHYR_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
    export DISPLAY=":$n"
    break
  fi
  EPHYR_PID=""
done
[ -n "$EPHYR_PID" ] || { echo "no free X display for Xephyr" >&2; exit 1; }

init_wine_prefix
if ! grep -qs '"UseXRandR"="N"' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
wine "$@"
