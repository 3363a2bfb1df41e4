// Hand-written so that the same code runs natively and in the DLL, with
// bounded output and no allocation. Any thread.
#include "core/text_utf8.h"

#include <cstdint>

// Converts between code points and UTF-8, and packs UTF-16 into bounded UTF-8 buffers. utf16ToUtf8
// joins surrogates, asks utf8Width whether the character still fits and only then lets encodeUtf8
// write it, so those two must switch lengths at the same limits. decodeUtf8 goes the other way and
// refuses malformed input. No state is kept between calls.
int utf8Width(uint32_t cp) noexcept {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  return 4;
}

int encodeUtf8(uint32_t cp, char* out) noexcept {
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  if (cp < 0x80) {
    o[0] = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    o[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    o[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    o[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    o[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    o[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  return utf8Width(cp);
}

// *cp is written only on success; on 0 foldUtf8 copies one byte and tries again at the next.
int decodeUtf8(const char* s, size_t bytes, uint32_t* cp) noexcept {
  if (s == nullptr || bytes == 0) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  int width = 0;
  uint32_t value = 0, least = 0;
  if (u[0] < 0x80) {
    *cp = u[0];
    return 1;
  } else if ((u[0] & 0xE0) == 0xC0) {
    width = 2, value = u[0] & 0x1F, least = 0x80;
  } else if ((u[0] & 0xF0) == 0xE0) {
    width = 3, value = u[0] & 0x0F, least = 0x800;
  } else if ((u[0] & 0xF8) == 0xF0) {
    width = 4, value = u[0] & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read continuation bytes past the end.
  if (bytes < static_cast<size_t>(width)) return 0;
  for (int i = 1; i < width; ++i) {
    if ((u[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (u[i] & 0x3F);
  }
  // The bit patterns alone let overlong forms through: C0 80 yields 0, below its least of 0x80,
  // and is refused here.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return width;
}

size_t utf16ToUtf8(const char16_t* src, size_t units, char* dst, size_t capacity) noexcept {
  if (dst == nullptr || capacity == 0) return 0;
  size_t written = 0;
  const size_t limit = capacity - 1;  // room for the NUL
  size_t i = 0;
  while (src != nullptr && i < units && src[i] != 0) {
    uint32_t cp = src[i];
    size_t used = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < units && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(src[i + 1]) - 0xDC00);
        used = 2;
      } else {
        // used stays 1, so the unit after a lone high surrogate is still converted on its own.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    const int width = utf8Width(cp);
    // Stops at the first character that does not fit, even if a shorter one follows, so the output
    // is a prefix of the text.
    if (written + static_cast<size_t>(width) > limit) break;
    encodeUtf8(cp, dst + written);
    written += static_cast<size_t>(width);
    i += used;
  }
  dst[written] = '\0';
  return written;
}

size_t utf16Length(const char16_t* s) noexcept {
  size_t n = 0;
  if (s == nullptr) return 0;
  while (s[n] != 0) ++n;
  return n;
}

size_t utf16EntryLength(const char16_t* s) noexcept {
  size_t n = 0;
  if (s == nullptr) return 0;
  while (s[n] != 0 && s[n] != u'\n') ++n;
  return n;
}
