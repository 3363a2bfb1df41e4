// UTF-16 from the host into NUL-terminated UTF-8 in fixed buffers, and the
// one character at a time encoding and decoding the text matching uses.
#pragma once
#include <cstddef>
#include <cstdint>

// Converts at most `units` UTF-16 code units of src, stopping early at a NUL,
// into dst (capacity `capacity` bytes, NUL included). Never writes past the
// capacity, cuts only between whole characters, turns an unpaired surrogate
// into U+FFFD. Returns the bytes written before the NUL. capacity 0 writes nothing.
size_t utf16ToUtf8(const char16_t* src, size_t units, char* dst, size_t capacity) noexcept;

// Code units before the terminating NUL.
size_t utf16Length(const char16_t* s) noexcept;

// Index of the first '\n' or NUL at or after s (the end of a list entry).
size_t utf16EntryLength(const char16_t* s) noexcept;

// Bytes of the UTF-8 form of a code point (1 to 4).
int utf8Width(uint32_t cp) noexcept;
// Writes the UTF-8 form of cp (below 0x110000, no surrogate) to out, which
// has room for utf8Width(cp) bytes; returns that width.
int encodeUtf8(uint32_t cp, char* out) noexcept;
// The character at s (at most `bytes` long): its code point in *cp and its
// length. A byte that starts no well-formed character (a stray continuation,
// an overlong form, a surrogate, a cut sequence) is a length of 0.
int decodeUtf8(const char* s, size_t bytes, uint32_t* cp) noexcept;
