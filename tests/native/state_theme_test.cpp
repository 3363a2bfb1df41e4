// The theme: KXPOPOUT_SetTheme, InitTheme, FetchTheme and the style colours
// they write, on a UI context of the test's own. Each test starts from the
// theme state at load and puts the process-wide state back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "imgui.h"
#include "theme/theme.h"
#include "theme/theme_state.h"
#include "ui/ui_assert.h"
#include "vantor_native.h"

namespace {

// Follows a palette from the host's call to the ImGui style: KXPOPOUT_SetTheme stores palette and
// index, and FetchTheme later returns the stored palette and writes the current context's style
// when the caller's generation counter is behind. The fixture swaps in a fresh context and a
// value-initialised palette, touching the palette only under themeMutex. themeGeneration is not
// reset, so tests compare it with a value read at their start. The free helpers build, cast and
// compare palettes. The last test stays outside the fixture because it needs no context to be
// current.
struct ThemeAtLoad : ::testing::Test {
  ImGuiContext* previous = nullptr;
  ImGuiContext* context = nullptr;
  ThemePalette savedPalette{};
  int savedIndex = 0;
  uint32_t applied = 0;  // the generation the test context's style shows
  int assertsBefore = 0;

  void SetUp() override {
    previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();  // carries the dark style
    // CreateContext leaves an already current context selected, so the new one has to be selected
    // by hand; otherwise the tests would write into the previous context's style.
    ImGui::SetCurrentContext(context);
    {
      std::lock_guard<std::mutex> lock(themeMutex);
      savedPalette = themePalette;
      // The starting point InitTheme has to recognise as "no palette sent" and replace with the
      // default.
      themePalette = ThemePalette{};
    }
    savedIndex = themeIndex.exchange(0);
    // Taken as already shown, so a fetch has nothing to write until a newer generation arrives.
    applied = themeGeneration.load();
    assertsBefore = uiAssertFailures();
  }
  void TearDown() override {
    // Compared with the count from SetUp, not with zero, because earlier tests may have raised it.
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    {
      std::lock_guard<std::mutex> lock(themeMutex);
      themePalette = savedPalette;
    }
    themeIndex.exchange(savedIndex);
    // Destroying the current context leaves none current; the next line puts back what SetUp
    // found, which may be null.
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
  }

  // Returns a copy made under the lock, so comparisons run on a stable value with the mutex
  // already released.
  static ThemePalette storedPalette() {
    std::lock_guard<std::mutex> lock(themeMutex);
    return themePalette;
  }
  static ImVec4 style(ImGuiCol c) { return ImGui::GetStyle().Colors[c]; }
};

// Fills the palette as one run of 36 floats from windowBg.r, which at four floats a colour is nine
// colours. windowBg has to stay the first member and 36 has to match the struct: p is not
// value-initialised, so a colour added without raising the count would not receive v.
ThemePalette paletteOf(float v) {
  ThemePalette p;
  float* f = &p.windowBg.r;
  for (int i = 0; i < 36; ++i) f[i] = v;
  return p;
}

// Relies on both palette types having the same layout. The pointer refers to p itself, so a
// temporary such as host(paletteOf(0.5f)) lasts only until the end of the call it is passed to;
// SetTheme has to copy the palette before it returns.
const KXP_ThemePalette* host(const ThemePalette& p) {
  return reinterpret_cast<const KXP_ThemePalette*>(&p);
}

// Compares bytes, so every colour counts, including those no style entry uses, and there is no
// tolerance: 0.0f and -0.0f would differ.
bool samePalette(const ThemePalette& a, const ThemePalette& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectColor(const ImVec4& got, float r, float g, float b, float a, const char* what) {
  EXPECT_NEAR(got.x, r, 1e-6f) << what;
  EXPECT_NEAR(got.y, g, 1e-6f) << what;
  EXPECT_NEAR(got.z, b, 1e-6f) << what;
  EXPECT_NEAR(got.w, a, 1e-6f) << what;
}

// A null palette has to drop the index 4 sent with it as well, and an unchanged generation means
// no context rewrites its style.
TEST_F(ThemeAtLoad, NullPaletteChangesNothing) {
  const uint32_t generation = themeGeneration.load();
  KXPOPOUT_SetTheme(nullptr, 4);
  EXPECT_TRUE(samePalette(storedPalette(), ThemePalette{}));
  EXPECT_EQ(themeIndex.load(), 0);
  EXPECT_EQ(themeGeneration.load(), generation);
}

TEST_F(ThemeAtLoad, NoPaletteSentGivesTheDefault) {
  InitTheme();
  EXPECT_TRUE(samePalette(FetchTheme(applied), kDefaultThemePalette));
  expectColor(style(ImGuiCol_Text), 1.0f, 1.0f, 1.0f, 1.0f, "text");
  expectColor(style(ImGuiCol_WindowBg), 0.12f, 0.12f, 0.12f, 1.0f, "window");
  expectColor(style(ImGuiCol_TitleBgActive), 0.26f, 0.59f, 0.98f, 1.0f, "title");
  expectColor(style(ImGuiCol_PopupBg), 0.08f, 0.08f, 0.08f, 0.94f, "popup");
  // The style table further down reads slots 0 to 3 only, so these two colours are checked on the
  // constant instead of through a style entry.
  const ThemePalette& d = kDefaultThemePalette;
  expectColor({d.compassNorth.r, d.compassNorth.g, d.compassNorth.b, d.compassNorth.a}, 0.804f,
              0.196f, 0.196f, 1.0f, "compass north");
  expectColor({d.reservedColor.r, d.reservedColor.g, d.reservedColor.b, d.reservedColor.a},
              0.082f, 0.122f, 0.157f, 1.0f, "reserved");
}

TEST_F(ThemeAtLoad, ClearAccentAlphaIsReplacedBeforeTheInterfaceButKeptAfter) {
  ThemePalette clear = paletteOf(0.5f);
  // Only the alpha is cleared while red, green and blue stay 0.5, which shows that the alpha alone
  // decides whether a palette counts as set.
  clear.accent.a = 0.0f;

  // before the interface exists: InitTheme takes it for "none set"
  KXPOPOUT_SetTheme(host(clear), 2);
  InitTheme();
  EXPECT_TRUE(samePalette(storedPalette(), kDefaultThemePalette));

  // after: applied unchanged by the next fetch
  KXPOPOUT_SetTheme(host(clear), 3);
  EXPECT_TRUE(samePalette(FetchTheme(applied), clear));
  expectColor(style(ImGuiCol_TitleBgActive), 0.5f, 0.5f, 0.5f, 0.0f, "accent kept");
  EXPECT_EQ(themeIndex.load(), 3);
}

TEST_F(ThemeAtLoad, TwoPalettesBetweenFramesShowTheSecondWrittenOnce) {
  InitTheme();
  KXPOPOUT_SetTheme(host(paletteOf(0.25f)), 1);
  KXPOPOUT_SetTheme(host(paletteOf(0.75f)), 2);
  EXPECT_TRUE(samePalette(FetchTheme(applied), paletteOf(0.75f)));
  expectColor(style(ImGuiCol_Text), 0.75f, 0.75f, 0.75f, 0.75f, "second palette");

  // nothing new arrived: the next fetch leaves the style alone
  ImGui::GetStyle().Colors[ImGuiCol_Text] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
  // The stored palette is returned even when the style is not written, so a caller gets valid
  // colours on each fetch.
  EXPECT_TRUE(samePalette(FetchTheme(applied), paletteOf(0.75f)));
  expectColor(style(ImGuiCol_Text), 0.1f, 0.2f, 0.3f, 0.4f, "not written again");
}

// Every view has a context of its own: the first view to fetch a new palette
// does not use it up for the others, and a context made later starts with it.
TEST_F(ThemeAtLoad, ANewPaletteReachesEveryViewsContext) {
  InitTheme();
  ImGuiContext* other = ImGui::CreateContext();
  // Each context needs a counter of its own. With a shared one, the first fetch would mark the
  // palette as shown and the second context would keep its old colours.
  uint32_t otherApplied = applied;
  KXPOPOUT_SetTheme(host(paletteOf(0.25f)), 1);

  EXPECT_TRUE(samePalette(FetchTheme(applied), paletteOf(0.25f)));
  expectColor(style(ImGuiCol_Text), 0.25f, 0.25f, 0.25f, 0.25f, "first view");
  ImGui::SetCurrentContext(other);
  // Still the white text of the dark style: the fetch above wrote only to the context that was
  // current then.
  expectColor(style(ImGuiCol_Text), 1.0f, 1.0f, 1.0f, 1.0f, "second view before its frame");
  EXPECT_TRUE(samePalette(FetchTheme(otherApplied), paletteOf(0.25f)));
  expectColor(style(ImGuiCol_Text), 0.25f, 0.25f, 0.25f, 0.25f, "second view");

  ImGuiContext* later = ImGui::CreateContext();
  ImGui::SetCurrentContext(later);
  uint32_t laterApplied = 0;
  // Writes the style at once and brings laterApplied up to the current generation, which is why
  // the fetch below leaves the hand-set colour alone.
  ApplyCurrentTheme(laterApplied);
  expectColor(style(ImGuiCol_Text), 0.25f, 0.25f, 0.25f, 0.25f, "a context made later");
  ImGui::GetStyle().Colors[ImGuiCol_Text] = ImVec4(0.1f, 0.2f, 0.3f, 0.4f);
  FetchTheme(laterApplied);
  expectColor(style(ImGuiCol_Text), 0.1f, 0.2f, 0.3f, 0.4f, "nothing new for it");

  ImGui::DestroyContext(later);
  ImGui::DestroyContext(other);
  // Nothing is current after the two destroy calls, so the fixture's context is selected again.
  ImGui::SetCurrentContext(context);
}

TEST_F(ThemeAtLoad, AnyIndexIsStoredAsSent) {
  // 6, 17 and -3 show that the index is neither clamped nor rejected; code that looks a theme up
  // by it has to cope with such values.
  for (int index : {0, 5, 6, 17, -3}) {
    KXPOPOUT_SetTheme(host(paletteOf(0.5f)), index);
    EXPECT_EQ(themeIndex.load(), index);
  }
}

TEST_F(ThemeAtLoad, FactorsClampOnlyWhereTheTableSays) {
  ThemePalette p = paletteOf(0.5f);
  // 0.9 lies where the factors part: times 1.1 it stays below 1, times 1.2 it would pass it. A
  // clamp that is missing, or one put on the window colour's sum, changes a result here.
  p.accent = {0.9f, 0.9f, 0.9f, 1.0f};
  p.windowBg = {0.95f, 0.95f, 0.95f, 1.0f};
  KXPOPOUT_SetTheme(host(p), 0);
  FetchTheme(applied);
  expectColor(style(ImGuiCol_SliderGrab), 0.99f, 0.99f, 0.99f, 1.0f, "slider grab 1.1");
  expectColor(style(ImGuiCol_CheckMark), 1.0f, 1.0f, 1.0f, 1.0f, "check mark 1.08 clamped");
  expectColor(style(ImGuiCol_SliderGrabActive), 1.0f, 1.0f, 1.0f, 1.0f, "1.26 clamped");
  expectColor(style(ImGuiCol_FrameBg), 1.02f, 1.02f, 1.02f, 1.0f, "frame plus 0.07, no clamp");
}

// How a row derives its colour from the slot. Times, TimesAtMostOne and Plus change red, green and
// blue and keep the slot's alpha; Alpha keeps the colour and replaces the alpha with k.
enum Op { Plain, Times, TimesAtMostOne, Plus, Alpha };
// One expected style entry. slot is the index given to themeSlot, for example 0 for windowBg and 1
// for accent; k is ignored for Plain.
struct StyleRow {
  ImGuiCol col;
  int slot;
  Op op;
  float k;
};

TEST_F(ThemeAtLoad, EveryStyleColourComesFromItsSlotAndTheRestKeepTheDarkStyle) {
  const StyleRow rows[] = {
      {ImGuiCol_Text, 2, Plain, 0},
      {ImGuiCol_TextDisabled, 2, Times, 0.5f},
      {ImGuiCol_WindowBg, 0, Plain, 0},
      {ImGuiCol_ChildBg, 0, Plain, 0},
      {ImGuiCol_PopupBg, 3, Plain, 0},
      {ImGuiCol_FrameBg, 0, Plus, 0.07f},
      {ImGuiCol_FrameBgHovered, 1, Times, 0.35f},
      {ImGuiCol_FrameBgActive, 1, Times, 0.55f},
      {ImGuiCol_TitleBg, 1, Times, 0.55f},
      {ImGuiCol_TitleBgActive, 1, Plain, 0},
      {ImGuiCol_TitleBgCollapsed, 1, Times, 0.35f},
      {ImGuiCol_MenuBarBg, 0, Times, 0.85f},
      {ImGuiCol_ScrollbarBg, 0, Times, 0.7f},
      {ImGuiCol_ScrollbarGrab, 1, Times, 0.55f},
      {ImGuiCol_ScrollbarGrabHovered, 1, Times, 0.75f},
      {ImGuiCol_ScrollbarGrabActive, 1, Plain, 0},
      {ImGuiCol_CheckMark, 1, TimesAtMostOne, 1.2f},
      {ImGuiCol_SliderGrab, 1, TimesAtMostOne, 1.1f},
      {ImGuiCol_SliderGrabActive, 1, TimesAtMostOne, 1.4f},
      {ImGuiCol_Button, 1, Times, 0.55f},
      {ImGuiCol_ButtonHovered, 1, Times, 0.8f},
      {ImGuiCol_ButtonActive, 1, Plain, 0},
      {ImGuiCol_Header, 1, Times, 0.4f},
      {ImGuiCol_HeaderHovered, 1, Times, 0.65f},
      {ImGuiCol_HeaderActive, 1, Plain, 0},
      {ImGuiCol_Separator, 1, Alpha, 0.35f},
      {ImGuiCol_SeparatorHovered, 1, Times, 0.7f},
      {ImGuiCol_SeparatorActive, 1, Plain, 0},
      {ImGuiCol_ResizeGrip, 1, Alpha, 0.2f},
      {ImGuiCol_ResizeGripHovered, 1, Alpha, 0.67f},
      {ImGuiCol_ResizeGripActive, 1, Plain, 0},
  };
  ThemePalette p = paletteOf(0.0f);
  p.windowBg = {0.2f, 0.3f, 0.4f, 0.9f};
  // The channels differ from each other and from the other slots, so a swapped channel or slot
  // shows up. Blue at 0.85 also reaches the clamp on its own: times 1.2 it gives 1.02, cut to 1,
  // while red becomes 0.6 and green 0.72.
  p.accent = {0.5f, 0.6f, 0.85f, 0.8f};
  p.text = {0.9f, 0.8f, 0.7f, 0.6f};
  p.popupBg = {0.1f, 0.15f, 0.25f, 0.85f};
  const ImGuiStyle dark;  // the colours a new context starts with
  // Called directly, so neither the stored palette nor the generation plays a part in this test.
  ApplyThemeToStyle(p);

  std::set<int> written;
  for (const StyleRow& row : rows) {
    written.insert(row.col);
    const ThemeColor& s = themeSlot(p, row.slot);
    float r = s.r, g = s.g, b = s.b, a = s.a;
    switch (row.op) {
      case Plain: break;
      case Times: r *= row.k; g *= row.k; b *= row.k; break;
      case TimesAtMostOne:
        r = std::fmin(r * row.k, 1.0f); g = std::fmin(g * row.k, 1.0f); b = std::fmin(b * row.k, 1.0f);
        break;
      case Plus: r += row.k; g += row.k; b += row.k; break;
      // The separator, for instance, takes the accent's colour with alpha 0.35 in place of the
      // accent's own 0.8.
      case Alpha: a = row.k; break;
    }
    expectColor(style(row.col), r, g, b, a, ImGui::GetStyleColorName(row.col));
  }
  for (int c = 0; c < ImGuiCol_COUNT; ++c) {
    // What the table does not list has to be untouched, so a style colour newly derived from the
    // theme needs a row above.
    if (written.count(c)) continue;
    const ImVec4 got = style(c), want = dark.Colors[c];
    // Exact comparison, because an untouched colour is the same value in both styles and needs no
    // rounding tolerance.
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
        << ImGui::GetStyleColorName(c) << " was touched";
  }
}

TEST(ThemeWithoutContext, ApplyingWithoutAUiContextDoesNothing) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(nullptr);
  const int before = uiAssertFailures();
  // ImGui::GetStyle asserts when no context is current, so the function has to check for one
  // first; the unchanged assertion count shows that it did.
  ApplyThemeToStyle(kDefaultThemePalette);
  EXPECT_EQ(uiAssertFailures(), before);
  ImGui::SetCurrentContext(previous);
}

}  // namespace
