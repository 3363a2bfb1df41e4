#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each for a bounded
# time on its kept seed corpus (tests/fuzz/corpus/<target>) plus a working
# corpus in build/fuzz/corpus/<target> that later runs start from. Prints, per
# target, the executions, the coverage (edges of the whole program, and of
# the library's own code linked into it), and the crash input if there was one;
# ends with "fuzz: N passed, N failed".
#   scripts/fuzz.sh [--seconds N] [--fresh] [--merge] [target...]
#   --seconds N  time per target (default 300)
#   --fresh      start from the seed corpus alone (the test command does)
#   --merge      fold the working corpus into the kept seed corpus, minimised
set -uo pipefail
source "$(dirname "$0")/common.sh"

SECONDS_PER_TARGET=300
MERGE=0
FRESH=0
TARGETS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_PER_TARGET="$2"; shift 2 ;;
    --merge) MERGE=1; shift ;;
    --fresh) FRESH=1; shift ;;
    *) TARGETS+=("$1"); shift ;;
  esac
done
if [ ${#TARGETS[@]} -eq 0 ]; then
  for f in "$ROOT"/tests/fuzz/fuzz_*.cpp; do
    name="$(basename "$f" .cpp)"
    [ "$name" = fuzz_ui ] || TARGETS+=("${name#fuzz_}")
  done
fi

configure_fuzz && cmake --build "$BUILD/fuzz" -j "$JOBS" >"$BUILD/fuzz-build.log" 2>&1 || {
  tail -n 40 "$BUILD/fuzz-build.log"
  echo "fuzz: 0 passed, ${#TARGETS[@]} failed"
  exit 1
}

# Coverage of the library's own sources (not the UI library, the standard
# library or the fuzz target) from libFuzzer's listing: functions reached of
# those linked in, and edges covered in the functions reached.
library_coverage() {  # $1: coverage listing
  awk -v root="$ROOT/" '
    /^(UN)?COVERED_FUNC:/ {
      file = $NF; sub(/:[0-9]+$/, "", file)
      if (index(file, root) != 1) next
      rel = substr(file, length(root) + 1)
      if (rel !~ /^(core|window|render|ui|labels|theme|overlay|plugin)\//) next
      linked++
      if ($1 != "COVERED_FUNC:") next
      split($5, e, "/"); reached++; hit += e[1]; all += e[2]
    }
    END {
      if (all == 0) { printf "no library code reached"; exit }
      printf "library: %d of %d functions reached, %d of %d edges in them (%.0f%%)", reached, linked, hit, all, 100 * hit / all
    }
  ' "$1"
}

passed=0
failed=0
mkdir -p "$BUILD/fuzz/corpus" "$BUILD/fuzz/artifacts"
for t in "${TARGETS[@]}"; do
  bin="$BUILD/fuzz/fuzz_$t"
  seeds="$ROOT/tests/fuzz/corpus/$t"
  work="$BUILD/fuzz/corpus/$t"
  log="$BUILD/fuzz/$t.log"
  [ $FRESH -eq 1 ] && rm -rf "$work"
  mkdir -p "$work" "$seeds"
  rm -f "$BUILD/fuzz/artifacts/$t-"*
  # new inputs go to the first corpus directory: the working one
  "$bin" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=3072 -max_len=8192 -artifact_prefix="$BUILD/fuzz/artifacts/$t-" \
    "$work" "$seeds" >"$log" 2>&1
  rc=$?
  runs="$(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$log" | tail -1)"
  edges="$(sed -nE 's/.*Loaded 1 modules +\(([0-9]+) inline 8-bit counters\).*/\1/p' "$log" | head -1)"
  cov="$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/p')"
  artifact="$(ls "$BUILD/fuzz/artifacts/$t-"* 2>/dev/null | head -1)"
  "$bin" -runs=0 -print_coverage=1 "$work" "$seeds" >"$log.coverage" 2>&1
  summary="${runs:-0} executions, ${cov%% *} of ${edges:-?} edges (${cov##* } features), $(library_coverage "$log.coverage")"
  if [ $rc -eq 0 ] && [ -z "$artifact" ]; then
    passed=$((passed + 1))
    echo "fuzz_$t: passed, $summary"
  else
    failed=$((failed + 1))
    echo "fuzz_$t: FAILED, $summary; input kept: ${artifact:-none}"
    grep -m1 -E 'property failed|runtime error|ERROR: AddressSanitizer|ERROR: libFuzzer' "$log" || true
  fi
  if [ $MERGE -eq 1 ]; then  # the smallest set of inputs that keeps all coverage seen
    merged="$BUILD/fuzz/merged-$t"
    rm -rf "$merged" && mkdir -p "$merged"
    # by edges alone (no hit counts): few small inputs, quick to replay
    if "$bin" -merge=1 -use_counters=0 -max_len=8192 "$merged" "$seeds" "$work" >"$log.merge" 2>&1; then
      rm -f "$seeds"/* && mv "$merged"/* "$seeds"/ 2>/dev/null
      echo "fuzz_$t: seed corpus now $(ls "$seeds" | wc -l) files, $(du -sk "$seeds" | cut -f1) KiB"
    fi
    rm -rf "$merged"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
