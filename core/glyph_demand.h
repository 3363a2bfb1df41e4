// The characters the host's texts use beyond ASCII (the base font may lack
// some of Latin-1 too: the UI library's built-in font does): one
// process-wide set of code points, marked on the host's thread as texts
// arrive (status line, name lists, track labels) and read on the render
// thread and by the font atlas builder. Lock-free: marking never waits.
#pragma once
#include <cstddef>
#include <cstdint>

// Code points the set takes at most; later new ones are not marked (they
// keep drawing as the font's fallback glyph).
constexpr uint32_t kGlyphDemandCap = 2048;
// The set covers the Basic Multilingual Plane, as the UI library's 16-bit
// characters do; a character beyond it draws as U+FFFD, which it marks.
constexpr uint32_t kGlyphDemandWords = 0x10000 / 64;

struct GlyphSet {
  uint64_t words[kGlyphDemandWords] = {};
  bool has(uint32_t cp) const { return cp < 0x10000 && (words[cp >> 6] >> (cp & 63)) & 1u; }
  void add(uint32_t cp) {
    if (cp < 0x10000) words[cp >> 6] |= uint64_t(1) << (cp & 63);
  }
  bool operator==(const GlyphSet& o) const;
  bool operator!=(const GlyphSet& o) const { return !(*this == o); }
  uint32_t count() const;
};

// Any thread: marks every code point of a UTF-8 text beyond ASCII.
// Allocates nothing; a text of known characters costs a load per one.
void noteTextGlyphs(const char* utf8, size_t bytes) noexcept;
// Up to the NUL.
void noteTextGlyphs(const char* utf8) noexcept;

// Changes whenever a code point is newly marked; 0 while none is.
uint32_t glyphDemandGeneration() noexcept;
// The marked set as it is now.
void copyGlyphDemand(GlyphSet& out) noexcept;
uint32_t glyphDemandCount() noexcept;
// Forgets every mark (tests; the device's teardown keeps them).
void resetGlyphDemand() noexcept;
