// Simple case folding over the generated table of runs (text_fold_table.h):
// ASCII directly, everything else by a binary search of the runs.
#include "core/text_fold.h"

#include "core/text_fold_table.h"
#include "core/text_utf8.h"

uint32_t foldCase(uint32_t cp) noexcept {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  size_t lo = 0, hi = sizeof kCaseFoldRuns / sizeof kCaseFoldRuns[0];
  while (lo < hi) {  // the first run that ends at or after cp
    const size_t mid = (lo + hi) / 2;
    if (kCaseFoldRuns[mid].last < cp)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == sizeof kCaseFoldRuns / sizeof kCaseFoldRuns[0]) return cp;
  const CaseFoldRun& run = kCaseFoldRuns[lo];
  if (cp < run.first || (cp - run.first) % run.stride != 0) return cp;
  return static_cast<uint32_t>(static_cast<int64_t>(cp) + run.delta);
}

size_t foldUtf8(const char* src, size_t bytes, char* dst, size_t capacity) noexcept {
  if (dst == nullptr || capacity == 0) return 0;
  const size_t limit = capacity - 1;
  size_t in = 0, out = 0;
  while (src != nullptr && in < bytes) {
    const auto byte = static_cast<unsigned char>(src[in]);
    if (byte < 0x80) {  // most names are mostly ASCII
      if (out + 1 > limit) break;
      dst[out++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++in;
      continue;
    }
    uint32_t cp = 0;
    const int width = decodeUtf8(src + in, bytes - in, &cp);
    if (width == 0) {
      if (out + 1 > limit) break;
      dst[out++] = src[in++];
      continue;
    }
    const uint32_t folded = foldCase(cp);
    if (out + static_cast<size_t>(utf8Width(folded)) > limit) break;
    out += static_cast<size_t>(encodeUtf8(folded, dst + out));
    in += static_cast<size_t>(width);
  }
  dst[out] = '\0';
  return out;
}
