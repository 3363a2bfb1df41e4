// Text compared without regard to case: Unicode's simple case folding, one
// character to one, for every script that has case. Portable, no allocation;
// any thread.
#pragma once
#include <cstddef>
#include <cstdint>

// The folded form of a code point (itself when it has none).
uint32_t foldCase(uint32_t cp) noexcept;

// Folds `bytes` of UTF-8 at src into dst (capacity bytes, a NUL always
// written when capacity > 0) and returns the bytes written before the NUL.
// A folded character may take one byte more than its original (U+023A to
// U+2C65), so 3/2 of the source plus one always fits; less cuts the text
// between whole characters. Bytes that are no well-formed character are
// copied as they are.
size_t foldUtf8(const char* src, size_t bytes, char* dst, size_t capacity) noexcept;
