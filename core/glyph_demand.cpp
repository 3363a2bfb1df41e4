// The process-wide set of characters in use beyond Latin-1: atomic words of
// bits, a count held under the cap and a generation that tells readers the
// set grew. Any thread.
#include "core/glyph_demand.h"

#include <atomic>
#include <cstring>

namespace {

struct Demand {
  std::atomic<uint64_t> words[kGlyphDemandWords];
  std::atomic<uint32_t> count{0};
  std::atomic<uint32_t> generation{0};
};

// Zero-initialised static storage: usable before any constructor runs.
Demand& demand() {
  static Demand d;
  return d;
}

// The next code point of a UTF-8 text and its length; malformed bytes give
// U+FFFD one byte at a time.
uint32_t decode(const unsigned char* p, size_t left, size_t& length) {
  const unsigned c = p[0];
  length = 1;
  if (c < 0x80) return c;
  int extra = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
  else return 0xFFFD;
  if (left < size_t(extra) + 1) return 0xFFFD;
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  length = size_t(extra) + 1;
  return cp;
}

}  // namespace

bool GlyphSet::operator==(const GlyphSet& o) const { return std::memcmp(words, o.words, sizeof words) == 0; }

uint32_t GlyphSet::count() const {
  uint32_t n = 0;
  for (uint64_t w : words) n += static_cast<uint32_t>(__builtin_popcountll(w));
  return n;
}

void noteTextGlyphs(const char* utf8, size_t bytes) noexcept {
  if (!utf8) return;
  Demand& d = demand();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  bool grew = false;
  for (size_t i = 0; i < bytes && p[i];) {
    size_t length = 1;
    uint32_t cp = decode(p + i, bytes - i, length);
    i += length;
    if (cp < 0x80) continue;  // every base font has ASCII; not every one all of Latin-1
    if (cp >= 0x10000 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
    const uint64_t bit = uint64_t(1) << (cp & 63);
    std::atomic<uint64_t>& word = d.words[cp >> 6];
    if (word.load(std::memory_order_relaxed) & bit) continue;
    if (d.count.load() >= kGlyphDemandCap) continue;
    if (word.fetch_or(bit) & bit) continue;
    d.count.fetch_add(1);
    grew = true;
  }
  if (grew) d.generation.fetch_add(1);
}

void noteTextGlyphs(const char* utf8) noexcept {
  if (utf8) noteTextGlyphs(utf8, std::strlen(utf8));
}

uint32_t glyphDemandGeneration() noexcept { return demand().generation.load(); }

void copyGlyphDemand(GlyphSet& out) noexcept {
  Demand& d = demand();
  for (uint32_t i = 0; i < kGlyphDemandWords; ++i) out.words[i] = d.words[i].load(std::memory_order_relaxed);
}

uint32_t glyphDemandCount() noexcept { return demand().count.load(); }

void resetGlyphDemand() noexcept {
  Demand& d = demand();
  for (std::atomic<uint64_t>& w : d.words) w.store(0);
  d.count.store(0);
  d.generation.fetch_add(1);
}
