#!/usr/bin/env bash
# Remakes the README's pictures, docs/popout.png and docs/game.png, from a
# run of the demo on a private display (scripts/demo.sh saves them), and
# docs/popout-200.png from a run at a display scale of 200 %.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
env -u DISPLAY bash "$ROOT/scripts/demo.sh" >"$BUILD/docs-pictures.log" 2>&1 \
  || { tail -n 20 "$BUILD/docs-pictures.log" >&2; exit 1; }
env -u DISPLAY VN_DEMO_DPI=192 bash "$ROOT/scripts/demo.sh" >"$BUILD/docs-pictures-200.log" 2>&1 \
  || { tail -n 20 "$BUILD/docs-pictures-200.log" >&2; exit 1; }
mkdir -p "$ROOT/docs"
for picture in demo/popout:popout demo/game:game demo-192/popout:popout-200; do
  from="$BUILD/${picture%%:*}.png" to="docs/${picture##*:}.png"
  [ -s "$from" ] || { echo "the demo saved no $from" >&2; exit 1; }
  cp "$from" "$ROOT/$to"
  echo "$to"
done
