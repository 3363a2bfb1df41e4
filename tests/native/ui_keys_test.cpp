// The keyboard in the map interface: the Follow and Jump menus' filter
// (a table of names in several scripts, what is typed and the rows left),
// Enter's command with the entry's place in the host's list, the arrows,
// Backspace, the filter's end with its menu, a list stored anew under a
// standing filter, short lists without a field, and Esc closing one level
// a press without the pointer opening the menu again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/view_frame_state.h"
#include "ui/ui_command.h"
#include "ui/view_keys.h"
#include "ui_fixture.h"

namespace {

struct KeysHarness : MapUiHarness {
  // One frame fed as a view's frame is fed: the keys through the view's
  // keyboard, which may hide the pointer from the interface.
  void keyFrame(const UiKeyboardFrame& keys) {
    UiInputFrame input;
    ImGuiIO& io = ImGui::GetIO();
    input.pointer.present = io.MousePos.x > -1e30f;
    input.pointer.x = io.MousePos.x;
    input.pointer.y = io.MousePos.y;
    input.keys = keys;
    const ImVec2 at = io.MousePos;
    takeViewKeys(viewFrameState(window).viewKeys, input);
    if (!input.pointer.present) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    frame();
    io.MousePos = at;
  }
  void type(const std::u32string& text) {
    UiKeyboardFrame k;
    for (char32_t c : text) k.chars[k.charCount++] = c;
    keyFrame(k);
    keyFrame({});
  }
  void press(UiKey key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      UiKeyboardFrame k;
      k.pressed = uint8_t(1u << unsigned(key));
      keyFrame(k);
      keyFrame({});
    }
  }
  // The rows of the open list menu: the texts of its items after the field
  // and the fixed items, in order.
  std::vector<std::string> rows(const char* firstFixed = nullptr) {
    std::vector<std::string> out;
    const UiItemRecord* field = shown("##filter");
    const char* anchor = field ? "##filter" : firstFixed;
    if (!anchor) return out;
    bool listStarted = firstFixed == nullptr;
    for (const UiItemRecord* r : siblingsOf(anchor)) {
      if (r->label == "##filter") continue;
      if (!listStarted) {
        listStarted = r->label == "Stop following";
        continue;
      }
      out.push_back(r->label);
    }
    return out;
  }
  std::vector<float> commands(UiCommand code) {
    std::vector<float> out;
    for (const InputEvent& e : drain())
      if (e.kind == 6 && e.x == float(int(code))) out.push_back(e.y);
    return out;
  }
};

// Twelve names, so the field is shown.
const std::initializer_list<const char*> kPlaces = {
    "Ore Dock",                                  // 0
    "\xCE\xA3\xCE\xA4\xCE\x91\xCE\x98\xCE\x9C\xCE\x9F\xCE\xA3",  // 1: ΣΤΑΘΜΟΣ
    "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\xA2\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x80\xD0\xBD\xD0\xB0\xD1\x8F",  // 2: Москва Товарная
    "\xE6\x9D\xB1\xE4\xBA\xAC\xE8\xB2\xA8\xE7\x89\xA9",  // 3: 東京貨物
    "MORETON",                                   // 4
    "\xE2\x84\xAA" "iln Siding",                 // 5: Kelvin-sign Kiln Siding
    "\xC8\xBA" "lpha",                           // 6: Ⱥlpha
    "Ore Dock",                                  // 7: the same name again
    "Depot \xF0\x9F\x9A\x82",                    // 8: Depot 🚂
    "Siding 9", "Siding 10", "Siding 11"};

TEST(UiKeys, TypingLeavesTheMatchingRowsInTheHostsOrder) {
  const struct {
    const char* what;
    std::u32string typed;
    std::vector<std::string> rows;
  } cases[] = {
      {"Latin, any case", U"oRe", {"Ore Dock", "MORETON", "Ore Dock"}},
      {"Greek: both small sigmas fold as the capital", U"\u03C3\u03C4\u03B1\u03B8\u03BC\u03BF\u03C2",
       {"\xCE\xA3\xCE\xA4\xCE\x91\xCE\x98\xCE\x9C\xCE\x9F\xCE\xA3"}},
      {"Cyrillic", U"\u0442\u043E\u0432\u0430\u0440",
       {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\xA2\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x80\xD0\xBD\xD0\xB0\xD1\x8F"}},
      {"Han", U"\u8CA8\u7269", {"\xE6\x9D\xB1\xE4\xBA\xAC\xE8\xB2\xA8\xE7\x89\xA9"}},
      {"the Kelvin sign is a k", U"kiln", {"\xE2\x84\xAA" "iln Siding"}},
      {"a fold that grows by a byte", U"\u2C65L", {"\xC8\xBA" "lpha"}},
      {"beyond the BMP", U"\U0001F682", {"Depot \xF0\x9F\x9A\x82"}},
      {"nothing matches", U"zzz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeysHarness h;
    setList(h.window.locationList, kPlaces);
    ASSERT_TRUE(h.openPath({"Jump to Location"}));
    EXPECT_EQ(h.rows().size(), kPlaces.size()) << "all rows before typing";
    h.type(c.typed);
    EXPECT_EQ(h.rows(), c.rows);
  }
}

TEST(UiKeys, EnterPicksTheHighlightedMatchByItsPlaceInTheHostsList) {
  const struct {
    const char* what;
    std::u32string typed;
    int downs, ups;
    std::vector<float> jumps;
  } cases[] = {
      {"the first match", U"ore", 0, 0, {0}},
      {"Down to the second", U"ore", 1, 0, {4}},
      {"the same name again keeps its own place", U"ore", 2, 0, {7}},
      {"Down stops at the last match", U"ore", 9, 0, {7}},
      {"Up stops at the first", U"ore", 2, 5, {0}},
      {"nothing to pick", U"zzz", 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeysHarness h;
    setList(h.window.locationList, kPlaces);
    ASSERT_TRUE(h.openPath({"Jump to Location"}));
    h.drain();
    h.type(c.typed);
    h.press(UiKey::Down, c.downs);
    h.press(UiKey::Up, c.ups);
    h.press(UiKey::Enter);
    EXPECT_EQ(h.commands(UiCommand::JumpToLocation), c.jumps);
    if (!c.jumps.empty()) EXPECT_EQ(h.ctx->OpenPopupStack.Size, 0) << "a pick closes the popup, as a click does";
  }
}

TEST(UiKeys, BackspaceWidensAndTheFilterEndsWithItsMenu) {
  KeysHarness h;
  setList(h.window.locationList, kPlaces);
  ASSERT_TRUE(h.openPath({"Jump to Location"}));
  h.type(U"ores");
  EXPECT_EQ(h.rows(), std::vector<std::string>{});
  h.press(UiKey::Backspace);
  EXPECT_EQ(h.rows(), (std::vector<std::string>{"Ore Dock", "MORETON", "Ore Dock"}));
  h.type(U"\U0001F682");
  h.press(UiKey::Backspace);  // the whole character, not one of its bytes
  EXPECT_EQ(h.rows().size(), 3u);
  h.press(UiKey::Backspace, 3);
  EXPECT_EQ(h.rows().size(), kPlaces.size());
  // closed by a click on the map and opened again: the text has gone
  h.type(U"ore");
  ASSERT_TRUE(h.openPath({"Jump to Location"}));
  EXPECT_EQ(h.rows().size(), kPlaces.size());
}

TEST(UiKeys, AListStoredAnewUnderAStandingFilterIsSearchedAnew) {
  KeysHarness h;
  setList(h.window.locationList, kPlaces);
  ASSERT_TRUE(h.openPath({"Jump to Location"}));
  h.type(U"ore");
  ASSERT_EQ(h.rows().size(), 3u);
  {  // as the host's setter stores a list: same length, other names
    std::lock_guard<std::mutex> lock(h.window.locationListMutex);
    setList(h.window.locationList, {"A", "B", "Core", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
    ++h.window.locationListVersion;
  }
  h.frame(2);
  EXPECT_EQ(h.rows(), std::vector<std::string>{"Core"});
  h.press(UiKey::Enter);
  EXPECT_EQ(h.commands(UiCommand::JumpToLocation), std::vector<float>{2});
}

TEST(UiKeys, TheFollowMenuFiltersItsLocosAlike) {
  KeysHarness h;
  setList(h.window.locoList, kPlaces);
  atomicStore(h.window.terravueInstalled, true);  // the menu lives in Terravue's
  atomicStore(h.window.terravueCapA, true);
  atomicStore(h.window.terravueCapB, true);
  ASSERT_TRUE(h.openPath({"Terravue", "Follow"}));
  h.drain();
  h.type(U"ORE");
  EXPECT_EQ(h.rows("Player camera"), (std::vector<std::string>{"Ore Dock", "MORETON", "Ore Dock"}));
  EXPECT_NE(h.shown("Selected loco"), nullptr) << "the fixed items stay";
  h.press(UiKey::Down);
  h.press(UiKey::Enter);
  EXPECT_EQ(h.commands(UiCommand::FollowLoco), std::vector<float>{4});
}

TEST(UiKeys, AShortListHasNoFieldAndTakesNoTyping) {
  KeysHarness h;
  setList(h.window.locationList, {"Ore Dock", "Moreton", "A", "B", "C", "D", "E", "F", "G", "H"});
  ASSERT_TRUE(h.openPath({"Jump to Location"}));
  EXPECT_EQ(h.shown("##filter"), nullptr);
  h.drain();
  h.type(U"zzz");
  h.press(UiKey::Enter);
  EXPECT_NE(h.shown("Moreton"), nullptr);
  EXPECT_EQ(h.commands(UiCommand::JumpToLocation), std::vector<float>{});
}

TEST(UiKeys, EscClosesTheInnermostLevelAPressAndTheMenuStaysShut) {
  KeysHarness h;
  setList(h.window.locationList, kPlaces);
  ASSERT_TRUE(h.openPath({"Jump to Location"}));
  ASSERT_EQ(h.ctx->OpenPopupStack.Size, 2);
  h.type(U"zzz");
  h.press(UiKey::Escape);
  for (int i = 0; i < 3; ++i) h.keyFrame({});  // the pointer still rests on the item that opened it
  EXPECT_EQ(h.ctx->OpenPopupStack.Size, 1);
  h.press(UiKey::Escape);
  EXPECT_EQ(h.ctx->OpenPopupStack.Size, 0);
  h.press(UiKey::Escape);  // nothing left to close
  EXPECT_EQ(h.ctx->OpenPopupStack.Size, 0);
}

}  // namespace
