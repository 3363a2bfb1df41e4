#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: native
# (ASan+UBSan), concurrency (TSan), Windows under Wine on a private Xvfb.
set -uo pipefail
source "$(dirname "$0")/common.sh"

bash "$ROOT/scripts/install-deps.sh" || exit 1

echo "== building"
configure_native native-asan address && cmake --build "$BUILD/native-asan" -j "$JOBS" || exit 1
configure_native native-tsan thread && cmake --build "$BUILD/native-tsan" -j "$JOBS" || exit 1
configure_fuzz && cmake --build "$BUILD/fuzz" -j "$JOBS" || exit 1
configure_windows && cmake --build "$BUILD/windows" -j "$JOBS" || exit 1

passed=0
failed=0
broken=0
LOG="$BUILD/test-output.log"
: >"$LOG"
run_suite() {  # $1: title, $2: build dir
  echo "== $1"
  local out="$BUILD/suite.log"
  (cd "$2" && ctest -V --timeout 600) >"$out" 2>&1
  local rc=$?
  # each runner's own summary, then ctest's
  grep -E '^[0-9]+: \[(==========|  PASSED  |  FAILED  )\]|^[0-9]+: [0-9]+ passed, [0-9]+ failed|tests passed|Failed|\*\*\*' "$out" \
    | sed -E 's/^[0-9]+: //' | grep -v '^\[  FAILED  \] .*\.\.\.$' || true
  [ $rc -ne 0 ] && { tail -n 80 "$out"; broken=$((broken + 1)); }
  local p f
  p=$(sed -nE 's/^[0-9]+: \[  PASSED  \] ([0-9]+) tests?\..*/\1/p; s/^[0-9]+: ([0-9]+) passed, [0-9]+ failed$/\1/p' "$out" | awk '{s+=$1} END {print s+0}')
  f=$(sed -nE 's/^[0-9]+: \[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p; s/^[0-9]+: [0-9]+ passed, ([0-9]+) failed$/\1/p' "$out" | awk '{s+=$1} END {print s+0}')
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
  cat "$out" >>"$LOG"
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
run_suite "native tests (AddressSanitizer, UndefinedBehaviorSanitizer)" "$BUILD/native-asan"
run_suite "concurrency tests (ThreadSanitizer)" "$BUILD/native-tsan"

# Each libFuzzer target for a short bounded time on its kept seed corpus
# (scripts/fuzz.sh runs them longer).
FUZZ_SECONDS="${FUZZ_SECONDS:-15}"
echo "== fuzz targets (libFuzzer, ${FUZZ_SECONDS} s each)"
fuzz_out="$BUILD/fuzz-suite.log"
bash "$ROOT/scripts/fuzz.sh" --seconds "$FUZZ_SECONDS" --fresh >"$fuzz_out" 2>&1
fuzz_rc=$?
grep -E '^fuzz|property failed|runtime error|ERROR:' "$fuzz_out"
cat "$fuzz_out" >>"$LOG"
fp=$(sed -nE 's/^fuzz: ([0-9]+) passed, [0-9]+ failed$/\1/p' "$fuzz_out")
ff=$(sed -nE 's/^fuzz: [0-9]+ passed, ([0-9]+) failed$/\1/p' "$fuzz_out")
passed=$((passed + ${fp:-0}))
failed=$((failed + ${ff:-0}))
[ $fuzz_rc -ne 0 ] && broken=$((broken + 1))

trap stop_private_display EXIT
start_private_display || exit 1
init_wine_prefix
run_suite "Windows tests (Wine on $DISPLAY)" "$BUILD/windows"
stop_private_display

echo "full output: $LOG"
[ "$broken" -gt 0 ] && [ "$failed" -eq 0 ] && failed=$broken  # a runner that crashed counts
echo "tests: $passed passed, $failed failed"
[ "$broken" -eq 0 ] && [ "$failed" -eq 0 ]
