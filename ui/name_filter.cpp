// The filter's text editing, its folded index of the list and its search.
#include "ui/name_filter.h"

#include <cstring>

#include "core/text_fold.h"
#include "core/text_utf8.h"

namespace {

// A folded name or text: 3/2 of its bytes at most, and the NUL.
constexpr size_t kFoldedBytes = kListSlotBytes * 3 / 2 + 1;

// Length by a search bounded to the slot, so a slot without a NUL counts as full instead of being
// read past its end.
size_t slotLength(const TextSlot& slot) {
  const void* end = std::memchr(slot.text, '\0', sizeof slot.text);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - slot.text) : sizeof slot.text;
}

void buildIndex(NameFilter& f, const std::vector<TextSlot>& list, uint32_t version) {
  f.foldedNames.clear();
  f.nameStarts.clear();
  f.nameStarts.reserve(list.size());
  char folded[kFoldedBytes];
  for (const TextSlot& slot : list) {
    const size_t n = foldUtf8(slot.text, slotLength(slot), folded, sizeof folded);
    f.nameStarts.push_back(static_cast<uint32_t>(f.foldedNames.size()));
    // The NUL is copied too (n + 1), so a search from one name's start stops at that name's end.
    // Starts are kept as offsets because the buffer may move as it grows: two 4-byte folded names
    // start at 0 and 5.
    f.foldedNames.insert(f.foldedNames.end(), folded, folded + n + 1);
  }
  f.indexed = true;
  f.indexedVersion = version;
  f.indexedEntries = list.size();
  // The matches are positions in the previous list, so a new index always forces a new search.
  f.searched = false;
}

// The typed text goes through the same folding as the names, which lets a plain byte search ignore
// case.
void search(NameFilter& f) {
  char needle[kFoldedBytes];
  foldUtf8(f.text, f.textBytes, needle, sizeof needle);
  f.matches.clear();
  f.matches.reserve(f.nameStarts.size());
  for (size_t i = 0; i < f.nameStarts.size(); ++i)
    if (std::strstr(f.foldedNames.data() + f.nameStarts[i], needle))
      f.matches.push_back(static_cast<uint32_t>(i));
  f.searched = true;
}

}  // namespace

bool filterAppend(NameFilter& f, uint32_t codePoint) noexcept {
  // Refuses values that are not characters: a NUL would cut the text short, and surrogates have no
  // valid UTF-8 form.
  if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return false;
  const size_t width = static_cast<size_t>(utf8Width(codePoint));
  // One byte stays free for the NUL. With 126 of 128 bytes used, a one-byte character still fits
  // and a two-byte one is refused whole.
  if (f.textBytes + width > kNameFilterBytes - 1) return false;
  encodeUtf8(codePoint, f.text + f.textBytes);
  f.textBytes += width;
  f.text[f.textBytes] = '\0';
  f.searched = false;
  return true;
}

bool filterBackspace(NameFilter& f) noexcept {
  if (f.textBytes == 0) return false;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte. For the two bytes C3 A9, end
  // goes from 1 to 0 and both are dropped.
  size_t end = f.textBytes - 1;
  while (end > 0 && (static_cast<unsigned char>(f.text[end]) & 0xC0) == 0x80) --end;
  f.textBytes = end;
  f.text[end] = '\0';
  f.searched = false;
  return true;
}

void filterClear(NameFilter& f) noexcept {
  f.text[0] = '\0';
  f.textBytes = 0;
  f.highlight = -1;
  f.searched = false;
}

// Must run after the menus are drawn. Resetting the flag here makes each open menu set it again in
// the next frame.
void filterFrameEnd(NameFilter& f) noexcept {
  if (!f.shown) filterClear(f);
  f.shown = false;
}

void filterMatch(NameFilter& f, const std::vector<TextSlot>& list, uint32_t version) {
  if (f.textBytes == 0) return;
  if (!f.indexed || f.indexedVersion != version || f.indexedEntries != list.size())
    buildIndex(f, list, version);
  if (!f.searched) search(f);
}

size_t filterRowCount(const NameFilter& f, size_t listEntries) noexcept {
  return f.textBytes == 0 ? listEntries : f.matches.size();
}

// The row must be below filterRowCount, and filterMatch must have run since the last edit, as the
// matches are indexed unchecked.
size_t filterRowEntry(const NameFilter& f, size_t row) noexcept {
  return f.textBytes == 0 ? row : f.matches[row];
}
