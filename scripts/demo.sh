#!/usr/bin/env bash
# Runs the demo under Wine: the stand-in engine loads VantorNative.dll, opens a
# pop-out rail map and a game window with the in-game overlay, and prints the
# events it polls. Without a DISPLAY it runs on a private Xvfb for a few
# seconds, drags the compass by itself and saves build/demo/popout.png and
# build/demo/game.png; with a DISPLAY it runs until a window is closed.
# VN_DEMO_DPI=192 runs it at a display scale of 200 % (a Wine prefix of its
# own) and saves into build/demo-192/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
DPI="${VN_DEMO_DPI:-96}"
OUT="$BUILD/demo"
if [ "$DPI" != 96 ]; then
  export WINEPREFIX="$BUILD/windows/wineprefix-${DPI}dpi"
  OUT="$BUILD/demo-$DPI"
fi
set_display_scale() {
  [ "$DPI" = 96 ] && return 0
  set_wine_user_value "\"LogPixels\"=dword:$(printf '%08x' "$DPI")" 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$DPI"
}
EXE="$BUILD/windows/stand_in_engine.exe"
KEY='HKCU\Software\Wine\AppDefaults\stand_in_engine.exe\X11 Driver'
mkdir -p "$OUT"
configure_windows
cmake --build "$BUILD/windows" -j "$JOBS" --target VantorNative stand_in_engine >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  init_wine_prefix
  set_display_scale
  wine reg delete "$KEY" /v Managed /f >/dev/null 2>&1 || true  # a desktop's window manager places the windows
  exec wine "$EXE" demo
fi

start_private_display
trap stop_private_display EXIT
init_wine_prefix
set_display_scale
# Xvfb runs no window manager: unmanaged windows avoid Wine's 2 s wait on each unmap
wine reg add "$KEY" /v Managed /d N /f >/dev/null 2>&1 || true
LOG="$OUT/demo.log"
rm -f "$OUT/popout.png" "$OUT/game.png"
wine "$EXE" demo --seconds 12 --scripted-drag >"$LOG" 2>&1 &
PID=$!

ready=""
for _ in $(seq 1 600); do
  ready="$(grep -m1 '^ready for screenshots' "$LOG" 2>/dev/null || true)"
  [ -n "$ready" ] || ! kill -0 "$PID" 2>/dev/null && break
  sleep 0.1
done
if [ -n "$ready" ]; then
  # "ready for screenshots: pop-out WxH, game WxH+X+Y"
  popout="$(echo "$ready" | sed -E 's/.*pop-out ([0-9]+x[0-9]+),.*/\1/')"
  game="$(echo "$ready" | sed -E 's/.*game ([0-9]+x[0-9]+\+[0-9-]+\+[0-9-]+).*/\1/')"
  # Wine draws a child window's swap chain into an offscreen X window: a
  # child, of the client size, of a 1x1 window at -1,-1.
  win="$(xwininfo -root -tree 2>/dev/null | awk -v size=" ${popout}+" '
    / 1x1\+-1\+-1 / { parent = match($0, /[^ ]/); next }
    parent && match($0, /[^ ]/) <= parent { parent = 0 }
    parent && index($0, size) { split($0, f, " "); found = f[1] }
    END { print found }')"
  if [ -n "$win" ]; then
    import -window "$win" "$OUT/popout.png" && echo "screenshot: $OUT/popout.png"
  else
    echo "no offscreen window of ${popout} for the pop-out window" >&2
  fi
  import -window root -crop "$game" +repage "$OUT/game.png" && echo "screenshot: $OUT/game.png"
else
  echo "the demo did not get ready" >&2
fi
for _ in $(seq 1 300); do
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$PID" 2>/dev/null; then
  echo "the demo did not end in time" >&2
  kill "$PID" 2>/dev/null || true
fi
rc=0
wait "$PID" || rc=$?
cat "$LOG"
exit $rc
