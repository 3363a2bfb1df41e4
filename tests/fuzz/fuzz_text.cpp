// Host text into the library: UTF-16 conversion into bounded buffers, the
// status line and the name lists, each against a plain conversion written
// here. Converted text is well-formed UTF-8, a whole-character prefix of the
// full conversion cut only where the next character would not fit; a list
// keeps the capped entries in order, reserved exactly; a list menu's filter,
// typed from the same text with Backspaces among it, keeps exactly the
// entries whose folded characters hold its folded characters, in order. A
// boundary input (fuzz_check.h) puts the list's caps inside the fuzzed text:
// the text after a long first entry that ends just before the unit cap, or
// after as many line feeds as there are entries but for a few.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text_fold.h"
#include "core/text_utf8.h"
#include "core/window_registry.h"
#include "core/window_text.h"
#include "fuzz_check.h"
#include "ui/name_filter.h"
#include "vantor_native.h"

namespace {

// Code points of the text, unpaired surrogates as U+FFFD.
std::vector<uint32_t> codePoints(const char16_t* s, size_t units) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < units && s[i] != 0; ++i) {
    const uint32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00u));
      ++i;
    } else {
      out.push_back(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
  }
  return out;
}

std::string utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The whole characters that fit in limit bytes, in order.
std::string expectedUtf8(const char16_t* s, size_t units, size_t limit) {
  std::string out;
  for (uint32_t cp : codePoints(s, units)) {
    const std::string c = utf8Of(cp);
    if (out.size() + c.size() > limit) break;
    out += c;
  }
  return out;
}

void checkConversion(const std::u16string& text, size_t units, size_t capacity) {
  std::vector<char> buffer(capacity + 8, '\x7F');
  const size_t written = utf16ToUtf8(text.c_str(), units, buffer.data(), capacity);
  for (size_t i = capacity; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == '\x7F');  // nothing past it
  if (capacity == 0) {
    FUZZ_CHECK(written == 0);
    return;
  }
  FUZZ_CHECK(written < capacity && buffer[written] == '\0');
  FUZZ_CHECK(std::string(buffer.data(), written) == expectedUtf8(text.c_str(), units, capacity - 1));
}

// The name lists as the interface describes them: the first kNameListMaxUnits
// units, split at each line feed, a trailing one ending the list, at most
// kNameListMaxEntries entries, each cut to 127 bytes.
std::vector<std::string> expectedList(const std::u16string& text) {
  std::vector<std::string> out;
  const std::u16string read = text.substr(0, std::min(text.size(), kNameListMaxUnits));
  if (read.empty()) return out;
  size_t start = 0;
  while (out.size() < kNameListMaxEntries) {
    const size_t lf = read.find(u'\n', start);
    const size_t end = lf == std::u16string::npos ? read.size() : lf;
    out.push_back(expectedUtf8(read.c_str() + start, end - start, kListSlotBytes - 1));
    if (lf == std::u16string::npos || lf + 1 == read.size()) break;
    start = lf + 1;
  }
  return out;
}

void checkList(const std::u16string& text) {
  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  KXPOPOUT_SetLocationList(id, reinterpret_cast<const KXP_Char16*>(text.c_str()));
  const std::vector<std::string> expected = expectedList(text);
  {
    std::lock_guard<std::mutex> lock(w->locationListMutex);
    FUZZ_CHECK(w->locationList.size() == expected.size());
    FUZZ_CHECK(w->locationList.capacity() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      FUZZ_CHECK(w->locationList[i].text == expected[i]);
      const TextSlot& slot = w->locationList[i];
      for (size_t b = std::strlen(slot.text); b < sizeof slot.text; ++b) FUZZ_CHECK(slot.text[b] == 0);
    }
  }
  registryErase(id);
}

// The code points of well-formed UTF-8, each folded.
std::vector<uint32_t> foldedCodePoints(const char* s) {
  std::vector<uint32_t> out;
  const size_t n = std::strlen(s);
  for (size_t i = 0; i < n;) {
    uint32_t cp = 0;
    const int width = decodeUtf8(s + i, n - i, &cp);
    FUZZ_CHECK(width > 0);
    out.push_back(foldCase(cp));
    i += static_cast<size_t>(width);
  }
  return out;
}

void checkFilter(const std::u16string& text, const std::vector<TextSlot>& list, FuzzedDataProvider& in) {
  NameFilter filter;
  std::string typed;  // what the filter should hold
  for (uint32_t cp : codePoints(text.c_str(), text.size())) {
    if (in.ConsumeBool()) continue;
    if (in.ConsumeIntegralInRange<int>(0, 4) == 0) {
      const bool had = !typed.empty();
      FUZZ_CHECK(filterBackspace(filter) == had);
      while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
      if (!typed.empty()) typed.pop_back();
      continue;
    }
    const std::string c = utf8Of(cp);
    const bool fits = cp != 0 && (cp < 0xD800 || cp > 0xDFFF) && typed.size() + c.size() < kNameFilterBytes;
    FUZZ_CHECK(filterAppend(filter, cp) == fits);
    if (fits) typed += c;
  }
  FUZZ_CHECK(std::string(filter.text, filter.textBytes) == typed && filter.text[filter.textBytes] == 0);
  filterMatch(filter, list, 1);
  const std::vector<uint32_t> needle = foldedCodePoints(filter.text);
  std::vector<size_t> want;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::vector<uint32_t> name = foldedCodePoints(list[i].text);
    if (typed.empty() || std::search(name.begin(), name.end(), needle.begin(), needle.end()) != name.end())
      want.push_back(i);
  }
  FUZZ_CHECK(filterRowCount(filter, list.size()) == want.size());
  for (size_t r = 0; r < want.size(); ++r) FUZZ_CHECK(filterRowEntry(filter, r) == want[r]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int boundary = fuzzBoundary(in, 2);
  const size_t capacity = in.ConsumeIntegralInRange<size_t>(0, 300);
  std::u16string text = fuzzHostText(in, 6000);
  if (in.ConsumeBool()) text += std::u16string(in.ConsumeIntegralInRange<size_t>(0, 5000), u'\n');

  checkConversion(text, text.size(), capacity);
  checkConversion(text, in.ConsumeIntegralInRange<size_t>(0, text.size()), capacity);  // cut by count
  FUZZ_CHECK(utf16Length(text.c_str()) == text.size());

  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  const KXP_Char16* host = reinterpret_cast<const KXP_Char16*>(text.c_str());
  KXPOPOUT_SetStatusText(id, host);
  FUZZ_CHECK(std::string(w->statusText) == expectedUtf8(text.c_str(), text.size(), kStatusTextBytes - 1));
  registryErase(id);
  checkList(text);
  {
    // the filter over the list the host stored
    WindowRef f = makePopoutWindow();
    registryInsert(id, f);
    KXPOPOUT_SetLocationList(id, host);
    std::lock_guard<std::mutex> lock(f->locationListMutex);
    checkFilter(text.substr(0, 400), f->locationList, in);
  }
  registryErase(id);
  if (boundary == 0) {  // the unit cap falls `units` units into the text
    const size_t units = in.ConsumeIntegralInRange<size_t>(0, 300);
    checkList(std::u16string(kNameListMaxUnits - 1 - units, u'a') + u'\n' + text);
  } else if (boundary == 1) {  // the entry cap falls `entries` entries into it
    const size_t entries = in.ConsumeIntegralInRange<size_t>(0, 3);
    checkList(std::u16string(kNameListMaxEntries - 1 - entries, u'\n') + text);
  }
  return 0;
}
