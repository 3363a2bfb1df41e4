// The host's name lists as the library stores them: fixed 128-byte slots of
// NUL-terminated UTF-8, and the caps on one list. Portable.
#pragma once
#include <cstddef>

constexpr int kListSlotBytes = 128;
// Caps on one name list from the host: 4096 entries (512 KiB of slots), read
// from at most 1 MiB of its UTF-16 text. A list is a menu shown every frame,
// and its positions travel to the host as floats, exact only below 2^24.
constexpr size_t kNameListMaxEntries = 4096;
constexpr size_t kNameListMaxUnits = kNameListMaxEntries * kListSlotBytes;
static_assert(kNameListMaxEntries <= (size_t{1} << 24), "list positions must stay exact as floats");

struct TextSlot {
  char text[kListSlotBytes];
};
