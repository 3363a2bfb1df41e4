// UTF-16 from the host into NUL-terminated UTF-8 in fixed buffers.
#pragma once
#include <cstddef>

// Converts at most `units` UTF-16 code units of src, stopping early at a NUL,
// into dst (capacity `capacity` bytes, NUL included). Never writes past the
// capacity, cuts only between whole characters, turns an unpaired surrogate
// into U+FFFD. Returns the bytes written before the NUL. capacity 0 writes nothing.
size_t utf16ToUtf8(const char16_t* src, size_t units, char* dst, size_t capacity) noexcept;

// Code units before the terminating NUL.
size_t utf16Length(const char16_t* s) noexcept;

// Index of the first '\n' or NUL at or after s (the end of a list entry).
size_t utf16EntryLength(const char16_t* s) noexcept;
