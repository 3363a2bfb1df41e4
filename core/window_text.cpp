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
  const char16_t* cursor = list;
  for (;;) {
    const size_t len = utf16EntryLength(cursor);
    TextSlot slot = {};
    utf16ToUtf8(cursor, len, slot.text, sizeof slot.text);
    slots.push_back(slot);
    if (cursor[len] == 0) break;    // entry ended at the NUL
    cursor += len + 1;              // past the line feed
    if (cursor[0] == 0) break;      // a trailing line feed ends the list
  }
  return slots;
}
