// Host text into the library: UTF-16 conversion into bounded buffers, the
// status line and the name lists, each against a plain conversion written
// here. Converted text is well-formed UTF-8, a whole-character prefix of the
// full conversion cut only where the next character would not fit; a list
// keeps the capped entries in order, reserved exactly.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text_utf8.h"
#include "core/window_registry.h"
#include "core/window_text.h"
#include "fuzz_check.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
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
  KXPOPOUT_SetLocationList(id, host);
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
  return 0;
}
