// Text conversion for the status line and name lists; runs on the host thread
// before any container lock is taken.
#include "core/window_text.h"

#include <cstring>

#include "core/text_utf8.h"

void convertStatusText(const char16_t* text, char (&out)[kStatusTextBytes]) noexcept {
  std::memset(out, 0, sizeof out);
  utf16ToUtf8(text, static_cast<size_t>(-1), out, sizeof out);
}

std::vector<TextSlot> parseNameList(const char16_t* list) {
  std::vector<TextSlot> slots;
  if (list == nullptr || list[0] == 0) return slots;
  // Only the first kNameListMaxUnits code units are read: the list is taken
  // as if it ended there.
  size_t units = 0;
  while (units < kNameListMaxUnits && list[units] != 0) ++units;
  const char16_t* const end = list + units;

  // Counted before anything is stored, so the slots are reserved exactly.
  size_t entries = 1;
  for (const char16_t* p = list; p < end && entries <= kNameListMaxEntries; ++p) {
    if (*p == u'\n') ++entries;
  }
  if (end[-1] == u'\n' && entries <= kNameListMaxEntries) --entries;  // a trailing line feed ends the list
  if (entries > kNameListMaxEntries) entries = kNameListMaxEntries;  // the rest is dropped
  slots.reserve(entries);

  const char16_t* cursor = list;
  while (slots.size() < entries) {
    const char16_t* stop = cursor;
    while (stop < end && *stop != u'\n') ++stop;
    TextSlot slot = {};
    utf16ToUtf8(cursor, static_cast<size_t>(stop - cursor), slot.text, sizeof slot.text);
    slots.push_back(slot);
    cursor = stop + 1;
  }
  return slots;
}
