// The overlay window's remembered placement: its lines in the settings file
// beside the window's nine, its restore inside the game's picture, and when a
// change by the player is published for saving. Headless UI frames on the
// test thread.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "core/window_registry.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_window.h"
#include "support/headless_ui.h"
#include "ui/ui_assert.h"
#include "window/overlay_settings.h"
#include "window/window_settings.h"
#include "window/window_record.h"

namespace {

// Exercises the placement at two levels: plain functions that parse, write, splice and clamp an
// OverlayPlacement run over tables of cases, then a fixture drives drawOverlayWindow through whole
// UI frames. In the frame tests, readFile puts a placement into the shared OverlayState, frame
// feeds the mouse and draws, and shown reads the result back from ImGui's own window. Publishing
// is seen through a namespace-level counter that the draw call's callback raises, so SetUp has to
// zero it before a test counts.
const char kNineLines[] =
    "windowX=100\nwindowY=120\nwindowWidth=700\nwindowHeight=500\nalwaysOnTop=1\n"
    "followPlayer=1\nsyncRotation=0\nmapRotation=33.50\nmapZoom=812.3\n";

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup in the namespace of OverlayPlacement.
// That is why the unnamed namespace is closed before it and opened again after it: inside, the
// lookup would miss it.
void PrintTo(const OverlayPlacement& p, std::ostream* out) {
  *out << p.x << ", " << p.y << ", " << p.width << " by " << p.height << (p.collapsed ? ", collapsed" : "");
}

namespace {

// Passes the length along with the bytes, so a text with zero bytes in it, such as the UTF-16
// case, arrives whole.
bool readPlacement(const std::string& file, OverlayPlacement& p) {
  return readOverlayPlacement(file.data(), file.size(), p);
}

// The text, then comment lines (and a blank one) up to size bytes.
std::string paddedTo(std::string text, size_t size) {
  while (text.size() + 2 <= size) text += ";\n";
  // The loop adds two bytes at a time and can stop one short. For example, 12 bytes padded to 15
  // grow to 14, and this lone newline supplies the last one. A text already longer than size comes
  // back unchanged.
  if (text.size() < size) text += "\n";
  return text;
}

// ---------------------------------------------------------------------------
// The file's lines

TEST(OverlayPlacementFile, WrittenAfterTheNineLinesAndReadBack) {
  // The four numbers differ, so swapped fields would show, and the negative y checks that the sign
  // survives both ways.
  const OverlayPlacement saved{310, -20, 640, 360, true};
  const std::string lines = formatOverlayPlacement(saved);
  EXPECT_EQ(lines, "overlayX=310\noverlayY=-20\noverlayWidth=640\noverlayHeight=360\noverlayCollapsed=1\n");
  OverlayPlacement read;
  ASSERT_TRUE(readPlacement(std::string(kNineLines) + lines, read));
  EXPECT_EQ(read, saved);
}

TEST(OverlayPlacementFile, OnlyAWholeRectangleCounts) {
  const std::string rectangle = "overlayX=1\noverlayY=2\noverlayWidth=3\noverlayHeight=4\n";
  const struct {
    const char* name;
    std::string file;
    bool known;
  } cases[] = {
      {"the old format: nine lines", kNineLines, false},
      {"as large as a file may be", paddedTo(rectangle, kSettingsFileLimit), true},
      {"a byte larger", paddedTo(rectangle, kSettingsFileLimit + 1), false},
      {"no collapsed line", "overlayX=1\noverlayY=2\noverlayWidth=3\noverlayHeight=4\n", true},
      {"no width", "overlayX=1\noverlayY=2\noverlayHeight=4\n", false},
      {"a width of 0", "overlayX=1\noverlayY=2\noverlayWidth=0\noverlayHeight=4\n", false},
      {"a height that is no number", "overlayX=1\noverlayY=2\noverlayWidth=3\noverlayHeight=nan\n", false},
      {"a position beyond int32", "overlayX=1e10\noverlayY=2\noverlayWidth=3\noverlayHeight=4\n", false},
      {"CR LF, UTF-16 as an editor saves it", "", true},
  };
  for (const auto& c : cases) {
    std::string file;
    // An empty text in the table marks the UTF-16 case, whose bytes are built here from the same
    // four values.
    if (!c.file.empty()) {
      file = c.file;
    } else {
      // An ASCII character followed by a zero byte is its UTF-16 little-endian form.
      for (char ch : std::string("overlayX=1\r\noverlayY=2\r\noverlayWidth=3\r\noverlayHeight=4\r\n")) {
        file += ch;
        file += '\0';
      }
      // The byte order mark goes on after the loop, since the loop would have widened its two
      // bytes as well.
      file = std::string("\xFF\xFE", 2) + file;
    }
    OverlayPlacement p;
    EXPECT_EQ(readPlacement(file, p), c.known) << c.name;
    // The rectangle is compared only after a successful read; what a refused read leaves in p is
    // not checked. Without a collapsed line the window counts as expanded.
    if (c.known) EXPECT_EQ(p, (OverlayPlacement{1, 2, 3, 4, false})) << c.name;
  }
}

// A reader of the window's keys alone (the old format's) reads a file with
// the overlay's lines exactly as one without them.
TEST(OverlayPlacementFile, TheWindowReaderIgnoresTheOverlayLines) {
  const std::string plain = kNineLines;
  const std::string withOverlay = plain + formatOverlayPlacement({5, 6, 700, 400, true});
  WindowRef a = makeWindowRecord(), b = makeWindowRecord();
  readWindowSettings(plain.data(), plain.size(), *a);
  readWindowSettings(withOverlay.data(), withOverlay.size(), *b);
  EXPECT_EQ(a->nativeWindow->windowX.load(), b->nativeWindow->windowX.load());
  EXPECT_EQ(a->nativeWindow->windowY.load(), b->nativeWindow->windowY.load());
  EXPECT_EQ(a->nativeWindow->windowWidth.load(), b->nativeWindow->windowWidth.load());
  EXPECT_EQ(a->nativeWindow->windowHeight.load(), b->nativeWindow->windowHeight.load());
  EXPECT_EQ(a->alwaysOnTop.load(), b->alwaysOnTop.load());
  EXPECT_EQ(a->followPlayer.load(), b->followPlayer.load());
  EXPECT_EQ(a->syncRotation.load(), b->syncRotation.load());
  EXPECT_EQ(a->mapRotation.load(), b->mapRotation.load());
  EXPECT_EQ(a->mapZoom.load(), b->mapZoom.load());
}

// The kept lines come first, in their order and with LF endings, and the five overlay lines follow
// at the end. A text above the size limit contributes nothing, so the result is the overlay lines
// alone.
TEST(OverlayPlacementFile, ReplacingTheOverlayLinesKeepsEveryOtherLine) {
  const OverlayPlacement p{40, 50, 600, 300, false};
  const struct {
    const char* name;
    std::string file, expected;
  } cases[] = {
      {"no file", "", formatOverlayPlacement(p)},
      {"the nine lines from the disk", "windowX=100\r\nmapZoom=812.3\r\n",
       "windowX=100\nmapZoom=812.3\n" + formatOverlayPlacement(p)},
      {"old overlay lines among others go", "overlayX=9\nwindowX=100\noverlayCollapsed=1\n; a note",
       "windowX=100\n; a note\n" + formatOverlayPlacement(p)},
      {"a file too large to read", std::string(kSettingsFileLimit + 1, 'x'), formatOverlayPlacement(p)},
      {"a file as large as may be", paddedTo("windowX=100\n", kSettingsFileLimit),
       paddedTo("windowX=100\n", kSettingsFileLimit) + formatOverlayPlacement(p)},
      // the overlay line went from before a second mark: still read as UTF-8
      {"what is left starts like a mark", "overlayX=9\n\xFE\xFFwindowX=100\n",
       "\n\xFE\xFFwindowX=100\n" + formatOverlayPlacement(p)},
      {"a doubled UTF-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBFwindowX=100\n",
       "\n\xEF\xBB\xBFwindowX=100\n" + formatOverlayPlacement(p)},
  };
  // In the two mark cases the expected text begins with an empty line. It keeps the leftover FE FF
  // or EF BB BF from being the first bytes of the new file, where a reader would take them for an
  // encoding mark.
  for (const auto& c : cases)
    EXPECT_EQ(withOverlayPlacement(c.file.data(), c.file.size(), p), c.expected) << c.name;
}

// The size is limited to the picture, then the position to what that size leaves free. A 400 by
// 300 window saved at 1500, 900 in a 1280 by 720 picture lands at 1280 - 400 = 880 and 720 - 300 =
// 420. A window as large as the picture can only sit at 0, 0.
TEST(OverlayPlacementFit, MovedAndShrunkOnlyAsFarAsThePictureNeeds) {
  const struct {
    const char* name;
    OverlayPlacement saved;
    float w, h;
    OverlayPlacement expected;
  } cases[] = {
      {"fits", {80, 80, 720, 480, true}, 1920, 1080, {80, 80, 720, 480, true}},
      {"right and below a smaller picture", {1500, 900, 400, 300, false}, 1280, 720, {880, 420, 400, 300, false}},
      {"larger than the picture", {100, 100, 1600, 900, false}, 1280, 720, {0, 0, 1280, 720, false}},
      {"left of and above it", {-300, -40, 400, 300, false}, 1280, 720, {0, 0, 400, 300, false}},
      {"exactly at its corner", {880, 420, 400, 300, false}, 1280, 720, {880, 420, 400, 300, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(placementInside(c.saved, c.w, c.h), c.expected) << c.name;
}

// ---------------------------------------------------------------------------
// The overlay window in frames

int changes = 0;
void countChange() { ++changes; }
int texture = 0;
ImTextureID fakeView(void*) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x1234)); }

struct OverlayPlacementTest : ::testing::Test {
  // Held by pointer so that a test can replace the whole state between its cases.
  std::unique_ptr<OverlayState> s = std::make_unique<OverlayState>();
  ImGuiContext* ctx = nullptr;
  int assertsAtStart = 0;
  float displayW = 1280, displayH = 800;

  void SetUp() override {
    assertsAtStart = uiAssertFailures();
    changes = 0;
    ctx = makeHeadlessUiContext();
    // Must follow the making of the context, because ImGui keeps its style in the current context.
    useDarkTestStyle();
    s->overlayVisible = true;
    s->overlayMapTexture = &texture;
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsAtStart) << "a UI-library assertion failed";
    ImGui::DestroyContext(ctx);
    // The id is known only through s, so this has to run before s is replaced.
    registryErase(s->overlayWindowId.load());
  }
  // The file read before the first frame, as the engine's load does.
  void readFile(const OverlayPlacement* saved) {
    if (saved) {
      s->overlayPlacement = *saved;
      s->overlayPlacementKnown = true;
    }
    // Set with or without a placement: read but not known is the case of a file that holds none,
    // and differs from a file not read yet.
    s->overlayPlacementRead = kPlacementRead;
  }
  void frame(float mx = -1, float my = -1, bool left = false) {
    s->overlayMouseX = mx;
    s->overlayMouseY = my;
    s->overlayLeftDown = left;
    // Input goes in before NewFrame, which is where ImGui takes up the mouse state for the frame.
    feedOverlayInput(*s, displayW, displayH);
    ImGui::NewFrame();
    const WindowRef record = registryFind(overlayWindowHandle(*s));
    drawOverlayWindow(*s, record.get(), ThemePalette{}, fakeView, 1.0f, countChange);
    ImGui::Render();
  }
  ImGuiWindow* window() { return ImGui::FindWindowByName("Ironvale Map##vantoringame"); }
  OverlayPlacement shown() {
    // Null until the window has been drawn once in the current context, so shown needs a frame
    // before it.
    ImGuiWindow* w = window();
    // SizeFull is the expanded size. ImGui's Size shrinks to the title bar while the window is
    // collapsed, and would fail the collapsed cases.
    return OverlayPlacement{int(w->Pos.x), int(w->Pos.y), int(w->SizeFull.x), int(w->SizeFull.y),
                            w->Collapsed};
  }
  OverlayPlacement stored() { return s->overlayPlacement; }
};

TEST_F(OverlayPlacementTest, TheSavedPlacementAppearsInsideThePicture) {
  const struct {
    const char* name;
    OverlayPlacement saved;
    float w, h;
    OverlayPlacement expected;
  } cases[] = {
      {"as saved", {300, 200, 500, 400, false}, 1280, 800, {300, 200, 500, 400, false}},
      {"collapsed", {300, 200, 500, 400, true}, 1280, 800, {300, 200, 500, 400, true}},
      {"a smaller picture", {1000, 600, 500, 400, false}, 1024, 768, {524, 368, 500, 400, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already run SetUp for the first case, so each round first closes the previous
    // one while the old s still exists, then sets up around a new state. The last round is closed
    // by GoogleTest itself.
    TearDown();
    s = std::make_unique<OverlayState>();
    SetUp();
    displayW = c.w;
    displayH = c.h;
    readFile(&c.saved);
    frame();
    EXPECT_EQ(shown(), c.expected);
    // A second frame gives a wrongly detected change the chance to be published, now that the
    // window stands at its restored place.
    frame();
    EXPECT_EQ(changes, 0) << "the restored placement is no change of the player's";
  }
}

TEST_F(OverlayPlacementTest, WithoutASavedPlacementTheDefaultsApply) {
  readFile(nullptr);
  frame();
  EXPECT_EQ(shown(), (OverlayPlacement{80, 80, 720, 480, false}));
  frame();
  EXPECT_EQ(changes, 0);
}

// The player drags the title bar: published once, when the button is let
// go; then collapses it: the expanded size stays in the placement.
TEST_F(OverlayPlacementTest, APlayersDragIsPublishedOnceWhenLetGo) {
  readFile(nullptr);
  frame();
  // Hovers first, 10 px below the window's top edge at y = 80 and so on the title bar, so that the
  // press in the next frame starts a drag.
  frame(100, 90);
  frame(100, 90, true);
  // The mouse ends at 200, 140, which is 100 right and 50 down from the press, so the window goes
  // from 80, 80 to 180, 130.
  for (int i = 1; i <= 5; ++i) frame(100.0f + 20 * i, 90.0f + 10 * i, true);
  EXPECT_EQ(changes, 0) << "published while the button is still held";
  frame(200, 140);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(stored(), (OverlayPlacement{180, 130, 720, 480, false}));
  EXPECT_TRUE(s->overlayPlacementKnown);
  frame(200, 140);
  EXPECT_EQ(changes, 1);

  ImGui::SetWindowCollapsed("Ironvale Map##vantoringame", true);
  frame(200, 140);
  frame(200, 140);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(stored(), (OverlayPlacement{180, 130, 720, 480, true}));
}

// The file was read only after the window's first frames at the defaults
// (the engine never called the load): it moves there once, unsaved.
TEST_F(OverlayPlacementTest, APlacementReadLateMovesTheWindowOnce) {
  // Draws without readFile, so the state still counts as unread while the window takes its default
  // place.
  frame();
  EXPECT_EQ(shown(), (OverlayPlacement{80, 80, 720, 480, false}));
  const OverlayPlacement saved{400, 300, 600, 350, false};
  readFile(&saved);
  frame();
  EXPECT_EQ(shown(), saved);
  frame();
  EXPECT_EQ(shown(), saved);
  EXPECT_EQ(changes, 0);
}

// The host destroyed the overlay's record: its UI context is made anew, and
// the window reappears where the player last left it.
TEST_F(OverlayPlacementTest, ANewUiContextShowsThePlayersLastPlacement) {
  readFile(nullptr);
  frame();
  // No mouse button is down here, so the move is published by the next frame without waiting for a
  // release.
  ImGui::SetWindowPos("Ironvale Map##vantoringame", ImVec2(250, 160));
  frame();
  EXPECT_EQ(changes, 1);
  // ImGui's record of the window goes with the context while s stays, so the position has to come
  // back from the placement kept there. The new context is stored in ctx because TearDown destroys
  // that one.
  ImGui::DestroyContext(ctx);
  ctx = makeHeadlessUiContext();
  useDarkTestStyle();
  frame();
  EXPECT_EQ(shown(), (OverlayPlacement{250, 160, 720, 480, false}));
  frame();
  // Still the one change from the move: putting the window back in the new context is not
  // published.
  EXPECT_EQ(changes, 1);
}

}  // namespace
