// UTF-16 to UTF-8 into fixed buffers, status text and name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text_utf8.h"
#include "core/window_text.h"

namespace {

std::u16string repeat(const std::u16string& s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A row gives the text, the output size and the bytes that must come out. All lone surrogates are
// expected as U+FFFD, the bytes ef bf bd.
struct Utf8Case {
  const char* what;
  std::u16string input;
  // Counts the closing NUL, so at most capacity - 1 bytes of text fit: "abcd" at 4 comes out as
  // "abc", and at 1 there is room for the NUL alone.
  size_t capacity;
  std::string expected;
};

TEST(Utf16ToUtf8, ConvertsAndCutsAtCharacterBoundaries) {
  const Utf8Case cases[] = {
      {"ascii", u"abc", 16, "abc"},
      {"two-byte", u"\u00e9t\u00e9", 16, "\xc3\xa9t\xc3\xa9"},
      {"three-byte", u"\u20ac", 16, "\xe2\x82\xac"},
      {"surrogate pair", u"\U0001F682", 16, "\xf0\x9f\x9a\x82"},
      // the last and first code points of each width
      {"U+07FF and U+0800", u"\u07FF\u0800", 16, "\xdf\xbf\xe0\xa0\x80"},
      {"U+FFFF and U+10000", u"\uFFFF\U00010000", 16, "\xef\xbf\xbf\xf0\x90\x80\x80"},
      {"U+10FFFF: the last pair", u"\U0010FFFF", 16, "\xf4\x8f\xbf\xbf"},
      {"lone high surrogate", std::u16string(1, u'\xD800') + u"x", 16, "\xef\xbf\xbdx"},
      {"lone low surrogate", std::u16string(1, u'\xDC00'), 16, "\xef\xbf\xbd"},
      {"high surrogate at end", u"a" + std::u16string(1, u'\xD83D'), 16, "a\xef\xbf\xbd"},
      {"exact fit", u"abc", 4, "abc"},
      {"cut ascii", u"abcd", 4, "abc"},
      {"cut before two-byte", u"ab\u00e9", 4, "ab"},
      {"cut before four-byte", u"a\U0001F682", 4, "a"},
      {"capacity one", u"abc", 1, ""},
  };
  for (const auto& c : cases) {
    // The eight extra bytes hold a known value and belong to the vector, so a write just past the
    // capacity lands in owned memory and shows up in the last check of the loop.
    std::vector<char> buf(c.capacity + 8, '\x7f');
    const size_t n = utf16ToUtf8(c.input.c_str(), c.input.size(), buf.data(), c.capacity);
    EXPECT_EQ(std::string(buf.data()), c.expected) << c.what;
    // The count is of bytes kept, without the NUL. For "ab" plus a two-byte character at capacity
    // 4, 2 + 2 + 1 bytes would be needed, so the result is 2.
    EXPECT_EQ(n, c.expected.size()) << c.what;
    EXPECT_EQ(buf[c.capacity], '\x7f') << c.what << ": wrote past the capacity";
  }
}

TEST(Utf16ToUtf8, StopsAtNulAndAtUnitCount) {
  // the units past the count are readable here, and must not be read
  const struct {
    const char* what;
    // The text with a NUL inside is built with an explicit length of 4, because construction from
    // the pointer alone would end at the NUL.
    std::u16string text;
    // Counts UTF-16 units, not characters. U+1F682 takes two units, so "a" plus that character
    // needs 3, and a count of 2 leaves a lone high half.
    size_t units;
    std::string expected;
  } cases[] = {
      {"NUL before the count", std::u16string(u"ab\0c", 4), 5, "ab"},
      {"count before the NUL", u"abc", 1, "a"},
      {"count between the halves of a pair", u"a\U0001F682", 2, "a\xef\xbf\xbd"},
      {"count after the pair", u"a\U0001F682", 3, "a\xf0\x9f\x9a\x82"},
      {"count 0", u"abc", 0, ""},
  };
  for (const auto& c : cases) {
    // Left uninitialised, so even the row with count 0 passes only if the converter writes the NUL
    // itself.
    char buf[16];
    EXPECT_EQ(utf16ToUtf8(c.text.c_str(), c.units, buf, sizeof buf), c.expected.size()) << c.what;
    EXPECT_EQ(std::string(buf), c.expected) << c.what;
  }
}

TEST(StatusText, LimitOf255BytesCutsAtCharacterBoundary) {
  char out[kStatusTextBytes];
  // 255 ASCII bytes fit whole
  std::u16string full = repeat(u"a", 255);
  convertStatusText(full.c_str(), out);
  EXPECT_EQ(std::strlen(out), 255u);
  // 254 ASCII + a two-byte character would need 256: the character is dropped
  std::u16string cut = repeat(u"a", 254) + u"\u00e9";
  // The buffer still holds 255 letters from the call before, so the new NUL has to land at index
  // 254 for the comparison to hold.
  convertStatusText(cut.c_str(), out);
  EXPECT_EQ(std::string(out), std::string(254, 'a'));
  // 85 three-byte characters are exactly 255 bytes
  std::u16string euros = repeat(u"\u20ac", 85);
  convertStatusText(euros.c_str(), out);
  EXPECT_EQ(std::strlen(out), 255u);
  // An 86th character would bring the text to 258 bytes. It is dropped whole and the length stays
  // at 255.
  convertStatusText((euros + u"\u20ac").c_str(), out);
  EXPECT_EQ(std::strlen(out), 255u);
}

struct ListCase {
  const char* what;
  std::u16string input;
  std::vector<std::string> expected;
};

// A line feed closes an entry and does not open another one: "Alpha\n" is one name, "\n" is one
// empty name and "" is none.
TEST(NameList, SplitsAtLineFeedsOnly) {
  const ListCase cases[] = {
      {"two names", u"Alpha\nBeta", {"Alpha", "Beta"}},
      {"trailing line feed", u"Alpha\n", {"Alpha"}},
      {"double line feed", u"Alpha\n\nBeta", {"Alpha", "", "Beta"}},
      {"lone line feed", u"\n", {""}},
      {"empty string", u"", {}},
      {"carriage return kept", u"Alpha\r\nBeta", {"Alpha\r", "Beta"}},
      {"no trimming", u" A \n B ", {" A ", " B "}},
      {"duplicates kept", u"A\nA", {"A", "A"}},
  };
  for (const auto& c : cases) {
    auto slots = parseNameList(c.input.c_str());
    std::vector<std::string> got;
    for (const auto& s : slots) got.emplace_back(s.text);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(NameList, EntryLimitOf127Bytes) {
  const std::u16string whole = repeat(u"b", 127);
  // The joined string is a temporary that dies with this statement, so the slots have to hold
  // their own text for the checks below.
  auto slots = parseNameList((whole + u"\nnext").c_str());
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(std::strlen(slots[0].text), 127u);
  EXPECT_STREQ(slots[1].text, "next");

  // 126 ASCII + a two-byte character: the character does not fit and is dropped
  auto cut = parseNameList((repeat(u"b", 126) + u"\u00e9\nnext").c_str());
  // Two entries also show that the dropped character does not come back as an entry of its own.
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(std::string(cut[0].text), std::string(126, 'b'));
  EXPECT_STREQ(cut[1].text, "next");
  // the bytes after the text stay zero
  for (size_t i = 126; i < sizeof cut[0].text; ++i) EXPECT_EQ(cut[0].text[i], 0);
}

}  // namespace
