#!/usr/bin/env bash
# Writes core/text_fold_table.h, the simple case folding of every Unicode
# character as ranges, from the system's ICU (libicu-dev, which
# scripts/install-deps.sh installs for the test that checks the table).
# Run again when a newer Unicode version is wanted.
set -euo pipefail
source "$(dirname "$0")/common.sh"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
cat >"$TMP/gen.cpp" <<'CPP'
#include <unicode/uchar.h>
#include <cstdint>
#include <cstdio>
#include <vector>
struct Range { uint32_t first, last; int32_t delta; uint32_t stride; };
int main() {
  std::vector<std::pair<uint32_t, int32_t>> folds;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    const UChar32 f = u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT);
    if (static_cast<uint32_t>(f) != c) folds.push_back({c, static_cast<int32_t>(f) - static_cast<int32_t>(c)});
  }
  // runs of one delta, every character (stride 1) or every other (2)
  std::vector<Range> ranges;
  for (size_t i = 0; i < folds.size();) {
    Range r{folds[i].first, folds[i].first, folds[i].second, 1};
    size_t j = i + 1;
    if (j < folds.size() && folds[j].second == r.delta && folds[j].first - r.first <= 2) {
      r.stride = folds[j].first - r.first;
      while (j < folds.size() && folds[j].second == r.delta && folds[j].first - r.last == r.stride)
        r.last = folds[j++].first;
    }
    ranges.push_back(r);
    i = j;
  }
  std::printf("// Simple case folding (Unicode %s, %zu characters) as %zu runs: each\n"
              "// character from first to last, every stride-th, folds to itself plus delta.\n"
              "// Written by scripts/case-fold-table.sh; do not edit.\n"
              "#pragma once\n#include <cstdint>\n\n"
              "struct CaseFoldRun {\n  uint32_t first, last;\n  int32_t delta;\n  uint32_t stride;\n};\n\n"
              "constexpr CaseFoldRun kCaseFoldRuns[] = {\n",
              U_UNICODE_VERSION, folds.size(), ranges.size());
  for (const Range& r : ranges)
    std::printf("    {0x%04X, 0x%04X, %d, %u},\n", r.first, r.last, r.delta, r.stride);
  std::printf("};\n");
}
CPP
g++ -O1 -o "$TMP/gen" "$TMP/gen.cpp" -licuuc
"$TMP/gen" >"$ROOT/core/text_fold_table.h"
echo "wrote core/text_fold_table.h"
