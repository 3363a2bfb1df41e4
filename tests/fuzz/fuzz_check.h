// What every fuzz target shares: a failed property ends the run (libFuzzer
// keeps the input as a crash artifact), and host text built from fuzz bytes.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#define FUZZ_CHECK(cond)                                                        \
  do {                                                                          \
    if (!(cond)) {                                                              \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                   #cond);                                                      \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

// UTF-16 text (no NUL inside) of up to maxUnits code units. Line feeds,
// surrogate halves and plain letters are likely; any unit is possible.
inline std::u16string fuzzHostText(FuzzedDataProvider& in, size_t maxUnits) {
  std::u16string text;
  const size_t units = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
  for (size_t i = 0; i < units && in.remaining_bytes() > 0; ++i) {
    char16_t u = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: u = u'\n'; break;
      case 1: u = static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0xD800, 0xDFFF)); break;
      case 2: u = static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0x20, 0x7E)); break;
      case 3: u = u'\r'; break;
      case 4:  // a whole surrogate pair: a character beyond U+FFFF
        text += static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0xD800, 0xDBFF));
        u = static_cast<char16_t>(in.ConsumeIntegralInRange<int>(0xDC00, 0xDFFF));
        break;
      default: u = in.ConsumeIntegral<char16_t>(); break;
    }
    text += u == 0 ? u'0' : u;
  }
  return text;
}

// A float that is usually ordinary and sometimes any bit pattern at all
// (NaN, infinities, huge, subnormal).
inline float fuzzHostFloat(FuzzedDataProvider& in, float lo, float hi) {
  if (in.ConsumeBool()) return in.ConsumeFloatingPointInRange<float>(lo, hi);
  const uint32_t bits = in.ConsumeIntegral<uint32_t>();
  float f;
  static_assert(sizeof f == sizeof bits, "32-bit floats");
  __builtin_memcpy(&f, &bits, sizeof f);
  return f;
}

// Boundary cases the fuzzer seldom reaches by itself (counts at thresholds,
// lengths at caps): an input whose first byte is 0xB0 + k, k below count,
// asks for boundary k; any other first byte for none (-1). The byte comes
// from the front of the input, which the integer and float reads reach last.
inline int fuzzBoundary(FuzzedDataProvider& in, int count) {
  const std::vector<uint8_t> first = in.ConsumeBytes<uint8_t>(1);
  if (first.empty() || first[0] < 0xB0 || first[0] >= 0xB0 + count) return -1;
  return first[0] - 0xB0;
}
