#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: native
# (ASan+UBSan), concurrency (TSan), Windows under Wine on a private Xvfb.
set -uo pipefail
source "$(dirname "$0")/common.sh"

bash "$ROOT/scripts/install-deps.sh" || exit 1

echo "== building"
configure_native native-asan address && cmake --build "$BUILD/native-asan" -j "$JOBS" || exit 1
configure_native native-tsan thread && cmake --build "$BUILD/native-tsan" -j "$JOBS" || exit 1
configure_windows && cmake --build "$BUILD/windows" -j "$JOBS" || exit 1

passed=0
failed=0
run_suite() {  # $1: title, $2: build dir
  echo "== $1"
  if (cd "$2" && ctest --output-on-failure --timeout 1200); then
    passed=$((passed + $(cd "$2" && ctest -N | sed -n 's/^Total Tests: //p')))
  else
    failed=$((failed + 1))
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
run_suite "native tests (AddressSanitizer, UndefinedBehaviorSanitizer)" "$BUILD/native-asan"
run_suite "concurrency tests (ThreadSanitizer)" "$BUILD/native-tsan"

trap stop_private_display EXIT
start_private_display || exit 1
init_wine_prefix
run_suite "Windows tests (Wine on $DISPLAY)" "$BUILD/windows"
stop_private_display

echo "test suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
