#!/usr/bin/env bash
# The DLL is PE32+, exports exactly the host interface, and imports only
# Windows system DLLs (the C and C++ runtimes are linked in statically).
set -uo pipefail
DLL="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
dump="$(x86_64-w64-mingw32-objdump -p "$DLL")" || { echo "objdump failed"; exit 1; }
fail=0
grep -q "^Magic.*020b" <<<"$dump" || { echo "not PE32+"; fail=1; }
grep -Eq "^[[:space:]]+DLL$" <<<"$dump" || { echo "not a DLL"; fail=1; }

actual="$(awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[ \t]*\[/{print $NF;next} t&&!/^[ \t]*\[/{t=0}' <<<"$dump" | sort)"
expected="$(grep -v '^#' "$HERE/expected_exports.txt" | sed '/^$/d' | sort)"
if [ "$actual" != "$expected" ]; then
  echo "export table differs from expected_exports.txt:"
  diff <(echo "$expected") <(echo "$actual")
  fail=1
fi

imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort -u)"
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|dwmapi|uxtheme|d3d11|dxgi|d3dcompiler_47|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|ntdll|imm32|comctl32|shlwapi)\.dll$'
while read -r dll; do
  [ -z "$dll" ] && continue
  grep -Eq "$allowed" <<<"$dll" || { echo "non-system import: $dll"; fail=1; }
done <<<"$imports"
echo "imports: $(echo $imports)"
echo "exports: $(echo "$actual" | wc -l)"
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
