#!/usr/bin/env bash
# The README's C# example compiles against the bindings (with a stand-in for
# the engine types it uses). $1: source root, $2: output folder, $3: mcs.
set -uo pipefail
ROOT="$1" OUT="$2" MCS="$3"
mkdir -p "$OUT"
awk '/^```csharp$/ { on = 1; next } /^```$/ { on = 0 } on' "$ROOT/README.md" >"$OUT/ReadmeExample.cs"
if [ ! -s "$OUT/ReadmeExample.cs" ]; then
  echo "README.md has no csharp block"
  echo "0 passed, 1 failed"
  exit 1
fi
if "$MCS" -nologo -warnaserror+ -target:library -out:"$OUT/readme_example.dll" \
    "$ROOT/bindings/csharp/VantorNative.cs" "$ROOT/tests/mono/readme/UnityEngineStandIn.cs" \
    "$OUT/ReadmeExample.cs"; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
  exit 1
fi
