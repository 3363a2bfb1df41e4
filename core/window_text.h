// Parsing of the host's status text and name lists into fixed UTF-8 slots.
#pragma once
#include <vector>

#include "core/popout_window.h"

// Converts text up to its NUL into a zero-filled status buffer (at most 255 bytes).
void convertStatusText(const char16_t* text, char (&out)[kStatusTextBytes]) noexcept;

// Splits a list at each line feed into 128-byte slots; see KXPOPOUT_SetLocoList.
// At most kNameListMaxEntries entries from the first kNameListMaxUnits code
// units are kept; entries past either cap are dropped.
std::vector<TextSlot> parseNameList(const char16_t* list);
