#!/usr/bin/env bash
# Remakes the README's pictures, docs/popout.png and docs/game.png, from a
# run of the demo on a private display (scripts/demo.sh saves them).
set -euo pipefail
source "$(dirname "$0")/common.sh"
bash "$ROOT/scripts/install-deps.sh" >/dev/null
env -u DISPLAY bash "$ROOT/scripts/demo.sh" >"$BUILD/docs-pictures.log" 2>&1 \
  || { tail -n 20 "$BUILD/docs-pictures.log" >&2; exit 1; }
mkdir -p "$ROOT/docs"
for name in popout game; do
  [ -s "$BUILD/demo/$name.png" ] || { echo "the demo saved no $name.png" >&2; exit 1; }
  cp "$BUILD/demo/$name.png" "$ROOT/docs/$name.png"
  echo "docs/$name.png"
done
