// The keyboard on its way to a view's interface: UTF-16 units joined into
// characters (control characters kept out), the input queue's take of keys
// and characters frame by frame, a flood of them folded, and the case
// folding the filters compare with (checked against ICU for every code point).
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/text_fold.h"
#include "core/ui_keyboard.h"
#include "core/ui_input_queue.h"

namespace {

// Pushes key, character and pointer events into a UiInputQueue, takes them out one interface frame
// at a time and compares each frame as a short text. shown() renders a frame, framesUntilEmpty()
// takes frames until nothing is queued, and tables of cases hold the expected strings. The text
// test starts a step earlier, with UTF-16 units going through a Utf16Joiner. The folding tests use
// no queue: they check single code points and then whole UTF-8 strings.
const char* const kKeyNames[kUiKeys] = {"Esc", "Enter", "Back", "Left", "Right", "Up", "Down"};

// A frame's keyboard: the keys pressed in brackets, the characters typed
// ("U+1F682" beyond ASCII), then "held:" and the keys held after it.
std::string shown(const UiKeyboardFrame& k) {
  std::string s;
  // Bit i of the mask belongs to kKeyNames[i], so names come out in table order and not in press
  // order: Enter followed by Esc shows as "[Esc][Enter]".
  for (int i = 0; i < kUiKeys; ++i)
    if (k.pressed & (1u << i)) s += std::string("[") + kKeyNames[i] + "]";
  for (int i = 0; i < k.charCount; ++i) {
    if (k.chars[i] < 0x80) {
      s += char(k.chars[i]);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%X", k.chars[i]);
      s += hex;
    }
  }
  if (k.down) {
    s += " held:";
    for (int i = 0; i < kUiKeys; ++i)
      if (k.down & (1u << i)) s += kKeyNames[i];
  }
  return s;
}

// Takes a frame before it looks at the count, so even an empty queue yields one. The loop is
// bounded so that a take which stops draining fails the comparison instead of hanging the test.
std::vector<std::string> framesUntilEmpty(UiInputQueue& q) {
  std::vector<std::string> frames;
  for (int i = 0; i < 4 * kUiInputCapacity; ++i) {
    frames.push_back(shown(takeUiInputFrame(q).keys));
    if (q.count == 0) break;
  }
  return frames;
}

UiInputEvent press(UiKey k) { return uiKey(k, true); }
UiInputEvent release(UiKey k) { return uiKey(k, false); }
UiInputEvent ch(uint32_t c) { return uiChar(c); }

TEST(UiKeyboardQueue, FramesTakeKeysAndCharactersInTheirOrder) {
  // A frame carries pressed keys as a mask and characters as a separate array, with no order
  // between the two, so a change from one to the other has to start a new frame. The mask has one
  // bit per key, so a second press of the same key waits as well, while different keys can share a
  // frame. A release may join the frame of its press: the key then shows as pressed but not held.
  struct Case {
    const char* what;
    std::vector<UiInputEvent> queued;
    std::vector<std::string> frames;
  } cases[] = {
      {"characters typed between two frames come in one", {ch('o'), ch('r'), ch('e')}, {"ore"}},
      {"a Backspace between two letters deletes the first, not the second",
       {ch('a'), press(UiKey::Backspace), release(UiKey::Backspace), ch('b')},
       {"a", "[Back]", "b"}},
      {"a key pressed twice is pressed in two frames",
       {press(UiKey::Down), release(UiKey::Down), press(UiKey::Down), release(UiKey::Down)},
       {"[Down]", "[Down]"}},
      {"a repeat while held is a press again, and the key stays held",
       {press(UiKey::Up), press(UiKey::Up)},
       {"[Up] held:Up", "[Up] held:Up"}},
      {"two keys at once", {press(UiKey::Enter), press(UiKey::Escape), release(UiKey::Enter)},
       {"[Esc][Enter] held:Esc"}},
      {"characters after a press wait a frame", {press(UiKey::Enter), ch('x')}, {"[Enter] held:Enter", "x held:Enter"}},
      {"a release of a key not held changes nothing", {release(UiKey::Escape), ch('q')}, {"q"}},
      {"a long paste takes a frame per 16 characters",
       std::vector<UiInputEvent>(20, ch('z')),
       {"zzzzzzzzzzzzzzzz", "zzzz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new queue per case, because held keys carry over from frame to frame and would show up in
    // the next case.
    UiInputQueue q;
    for (const UiInputEvent& e : c.queued) pushUiInput(q, e);
    EXPECT_EQ(framesUntilEmpty(q), c.frames);
  }
}

// Typing and pointer moves flooding a queue that no frame takes: the queue
// stays bounded, the first keys and characters stay in order, and no key is
// left held that was released.
TEST(UiKeyboardQueue, AFloodKeepsTheFirstTypingInOrderAndReleasesEveryKey) {
  UiInputQueue q;
  for (int i = 0; i < 500; ++i) {
    pushUiInput(q, uiPointerMove(float(i), 1));
    pushUiInput(q, ch('a' + i % 26));
    pushUiInput(q, press(UiKey::Down));
    pushUiInput(q, release(UiKey::Down));
    pushUiInput(q, uiButton(0, i % 2 == 0));
    // Checked after every round: 500 rounds push 2500 events and nothing is taken in between.
    ASSERT_LE(q.count, kUiInputCapacity);
  }
  std::string typed, last;
  for (int i = 0; i < 4 * kUiInputCapacity && q.count > 0; ++i) {
    const UiInputFrame f = takeUiInputFrame(q);
    for (int c = 0; c < f.keys.charCount; ++c) typed += char(f.keys.chars[c]);
    // Overwritten by each frame, since a key may be held midway; only the state after the final
    // frame must be free of held keys.
    last = shown(f.keys);
  }
  EXPECT_EQ(q.count, 0);
  // How much typing survives the flood is left open; only the first eight characters, a to h from
  // rounds 0 to 7, are required.
  ASSERT_GE(typed.size(), 8u);
  EXPECT_EQ(typed.substr(0, 8), "abcdefgh");
  EXPECT_EQ(last.find("held"), std::string::npos) << last;
}

TEST(UiKeyboardText, UnitsJoinIntoCharactersAndControlsTypeNothing) {
  // The pair D83D DE82 joins as 0x10000 + (0x3D << 10) + 0x282 = 0x1F682. Literals such as
  // "\xDE82" "b" are split because a hex escape would otherwise swallow the b as another digit.
  struct Case {
    const char* what;
    std::u16string units;
    std::string typed;
  } cases[] = {
      {"letters", u"ore", "ore"},
      {"a surrogate pair is one character", u"\xD83D\xDE82", "U+1F682"},
      {"a low surrogate alone is dropped", u"a\xDE82" "b", "ab"},
      {"a high surrogate not followed by its low one is dropped", u"\xD83D" "a", "a"},
      {"two highs then a low: the pair of the second", u"\xD83D\xD83D\xDE82", "U+1F682"},
      {"Backspace, Enter, Esc, DEL and C1 as characters type nothing", u"\x08\x0D\x1B\x7F\x85x", "x"},
      {"Cyrillic and Han", u"\x0416\x6771", "U+416U+6771"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiInputQueue q;
    // Remembers a high half between units, so each case gets its own; a half left over from one
    // case could otherwise pair up in the next.
    Utf16Joiner joiner;
    {
      // The push runs with the queue's mutex held by the caller. The inner block releases it
      // before the frames are taken below.
      std::lock_guard<std::mutex> lock(q.mutex);
      for (char16_t u : c.units) pushTypedUnitLocked(q, joiner, u);
    }
    std::string typed;
    while (q.count > 0) typed += shown(takeUiInputFrame(q).keys);
    EXPECT_EQ(typed, c.typed);
  }
}

TEST(UiKeyboardText, OnlyTheInterfacesKeysAreKnown) {
  // In rows with `known` false the key is only a filler and is not compared. 0x10D has the low
  // byte of Enter, so a lookup that cut the code to eight bits would wrongly accept it.
  const struct {
    int virtualKey;
    bool known;
    UiKey key;
  } cases[] = {{0x1B, true, UiKey::Escape}, {0x0D, true, UiKey::Enter}, {0x08, true, UiKey::Backspace},
               {0x25, true, UiKey::Left},   {0x26, true, UiKey::Up},    {0x27, true, UiKey::Right},
               {0x28, true, UiKey::Down},   {0x41, false, UiKey::Escape}, {0x09, false, UiKey::Escape},
               {-1, false, UiKey::Escape},  {0x10D, false, UiKey::Escape}};
  for (const auto& c : cases) {
    UiKey key = UiKey::Escape;
    EXPECT_EQ(uiKeyFromVirtualKey(c.virtualKey, &key), c.known) << c.virtualKey;
    if (c.known) EXPECT_EQ(key, c.key) << c.virtualKey;
  }
}

// The generated table and its lookup against the system's ICU, which made it.
TEST(CaseFolding, EveryCodePointFoldsAsICUFoldsIt) {
  int wrong = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // u_foldCase maps one code point to exactly one, so a letter whose full folding is longer,
    // such as U+00DF, stays itself.
    const auto want = static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
    // `wrong` counts every mismatch, but only the first five are printed, so a broken table does
    // not flood the log.
    if (foldCase(cp) != want && ++wrong <= 5) ADD_FAILURE() << std::hex << "U+" << cp << " folds to U+" << foldCase(cp) << ", not U+" << want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(CaseFolding, TextFoldsWholeCharactersIntoItsBuffer) {
  // `capacity` includes the terminator. In the cut case "ab" takes two bytes and the folded U+023A
  // three, which fills all five and leaves no room for the zero, so the whole character is
  // dropped.
  const struct {
    const char* what;
    const char* text;
    size_t capacity;
    const char* folded;
  } cases[] = {
      {"Latin", "Ore DOCK \xC3\x84", 64, "ore dock \xC3\xA4"},
      {"Greek, both sigmas", "\xCE\xA3\xCF\x84\xCE\xB1\xCF\x82", 64, "\xCF\x83\xCF\x84\xCE\xB1\xCF\x83"},
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", 64, "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
      {"the Kelvin sign is a k", "\xE2\x84\xAA", 64, "k"},
      {"U+023A grows by a byte", "\xC8\xBA" "a", 64, "\xE2\xB1\xA5" "a"},
      {"cut between whole characters", "ab\xC8\xBA", 5, "ab"},
      {"a stray byte is kept as it is", "A\x80" "B", 64, "a\x80" "b"},
      {"beyond the BMP (Deseret)", "\xF0\x90\x90\x80", 64, "\xF0\x90\x90\xA8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char out[64];
    const size_t n = foldUtf8(c.text, std::strlen(c.text), out, c.capacity);
    // Built from the returned length, so a wrong count fails even when the bytes are right.
    EXPECT_EQ(std::string(out, n), c.folded);
    EXPECT_EQ(out[n], '\0');
  }
}

}  // namespace
