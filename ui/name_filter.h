// What a player typed into a list menu's filter field, and the positions of
// the host's names that hold it, without regard to case, in the host's order.
// The list's names are folded once per list the host stores (when a filter
// first needs them) and searched again only when the text or the list
// changes; a frame with neither allocates and searches nothing. Portable;
// the render thread, under the list's mutex.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/name_list.h"

// Room for any part of a name (a list slot holds 127 bytes and its NUL).
constexpr size_t kNameFilterBytes = kListSlotBytes;
// Lists longer than this get the field.
constexpr size_t kNameFilterFieldAbove = 10;

struct NameFilter {
  char text[kNameFilterBytes] = {};  // UTF-8, NUL-terminated
  size_t textBytes = 0;
  int highlight = -1;  // the row Enter picks, among the rows shown; -1 none
  bool shown = false;  // its menu is open in this frame

  // The list as last indexed: every name folded, each ended by its NUL.
  bool indexed = false;
  uint32_t indexedVersion = 0;
  size_t indexedEntries = 0;
  std::vector<char> foldedNames;
  std::vector<uint32_t> nameStarts;
  // Positions in the list of the names that hold the text, for the text
  // and list as last searched.
  bool searched = false;
  std::vector<uint32_t> matches;
};

// Appends a character; false when it does not fit.
bool filterAppend(NameFilter& filter, uint32_t codePoint) noexcept;
// Removes the last whole character; false when the text is empty.
bool filterBackspace(NameFilter& filter) noexcept;
// Back to no text and no highlight (the index is kept for the next time).
void filterClear(NameFilter& filter) noexcept;
// At the end of a frame: a filter whose menu was not open is cleared, so the
// text goes when the menu closes, however it closed.
void filterFrameEnd(NameFilter& filter) noexcept;

// Brings the matches up to date with the text and with the list as stored
// under `version` (which the host's setter changes). Nothing to do while the
// text is empty: every name is shown then.
void filterMatch(NameFilter& filter, const std::vector<TextSlot>& list, uint32_t version);

// The rows shown: every entry while the text is empty, else the matches.
size_t filterRowCount(const NameFilter& filter, size_t listEntries) noexcept;
// The list position of a row.
size_t filterRowEntry(const NameFilter& filter, size_t row) noexcept;
