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
set_wine_user_value '"LogPixels"=dword:000000c0' 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 192
wine "$@"
