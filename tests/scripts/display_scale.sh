#!/usr/bin/env bash
# Runs a Windows test program under Wine with the display scale at 200 %:
# a Wine prefix of its own whose LogPixels is 192, which Wine 8 reports as the
# DPI of a per-monitor-aware window (GetDpiForWindow). The tests read the DPI
# they expect from VN_EXPECT_DPI.
# $1: the program, the rest its arguments.
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
export WINEPREFIX="$BUILD/windows/wineprefix-192dpi"
export VN_EXPECT_DPI=192

trap stop_private_display EXIT
start_private_display || exit 1
init_wine_prefix
if ! grep -qs '"LogPixels"=dword:000000c0' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
wine "$@"
