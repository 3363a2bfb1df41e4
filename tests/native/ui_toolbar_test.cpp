// The toolbar: its buttons in each kind of view, its width, the follow
// button's look and tooltip, and the bounded copy of the status text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui_fixture.h"

namespace {

const char* const kPopout = ">>##popout";
const char* const kFollow = "\xE2\x97\x8E##follow";
const char* const kSettings = "\xE2\x9A\x99##cfg";

TEST(UiToolbar, PopoutViewsShowTwoButtonsAndTheOverlayThree) {
  for (bool inGame : {false, true}) {
    MapUiHarness ui;
    ui.inGame = inGame;
    ui.frame(2);
    ImGuiWindow* bar = ui.imguiWindow("##toolbar");
    ASSERT_TRUE(bar);
    const UiItemRecord* cfg = ui.shown(kSettings);
    const UiItemRecord* follow = ui.shown(kFollow);
    ASSERT_TRUE(cfg && follow);
    EXPECT_EQ(ui.shown(kPopout) != nullptr, inGame);
    const float right = bar->ContentRegionRect.Max.x;  // m, in screen terms
    EXPECT_FLOAT_EQ(cfg->min.x, right - 22);
    EXPECT_FLOAT_EQ(follow->min.x, right - 48);
    EXPECT_FLOAT_EQ(cfg->max.x - cfg->min.x, 22);
    EXPECT_FLOAT_EQ(cfg->max.y - cfg->min.y, 18);
    if (inGame) EXPECT_FLOAT_EQ(ui.shown(kPopout)->min.x, right - 74);
  }
}

TEST(UiToolbar, StripAlongTheBottomNarrowedByTheReservedCorner) {
  for (bool reserve : {false, true}) {
    MapUiHarness ui;
    ui.origin = ImVec2(10, 20);
    ui.width = 300;
    ui.reserveCorner = reserve;
    ui.frame(2);
    ImGuiWindow* bar = ui.imguiWindow("##toolbar");
    EXPECT_EQ(bar->Size.x, reserve ? 282.0f : 300.0f);
    EXPECT_EQ(bar->Size.y, 22.0f);
    EXPECT_EQ(bar->Pos.x, 10.0f);
    EXPECT_EQ(bar->Pos.y, 20.0f + 600 - 22);
  }
}

// Whether a vertex of colour `col` lies inside the item's rectangle.
bool drawnWith(ImGuiWindow* w, const UiItemRecord& r, ImU32 col) {
  for (const ImDrawVert& v : w->DrawList->VtxBuffer)
    if (v.col == col && v.pos.x >= r.min.x && v.pos.x <= r.max.x && v.pos.y >= r.min.y &&
        v.pos.y <= r.max.y)
      return true;
  return false;
}

TEST(UiToolbar, FollowButtonShowsFollowPlayerAsTheHostSetsIt) {
  MapUiHarness ui;
  ui.frame(2);
  const ImVec4 base = ImGui::GetStyle().Colors[ImGuiCol_TitleBgActive];
  const ImU32 baseCol = ImGui::ColorConvertFloat4ToU32(base);
  const ImU32 brightCol = ImGui::ColorConvertFloat4ToU32(ImVec4(
      std::min(1.0f, base.x * 1.4f), std::min(1.0f, base.y * 1.4f), std::min(1.0f, base.z * 1.4f), 1.0f));
  ImGuiWindow* bar = ui.imguiWindow("##toolbar");
  EXPECT_TRUE(drawnWith(bar, *ui.shown(kFollow), baseCol));
  EXPECT_FALSE(drawnWith(bar, *ui.shown(kFollow), brightCol));

  atomicStore(ui.window.followPlayer, true);  // the host
  ui.frame();
  EXPECT_TRUE(drawnWith(bar, *ui.shown(kFollow), brightCol));

  // (its tooltip in each state: ui_menus_test.cpp)
  // a click sends and changes nothing: the button stays bright until the host clears it
  atomicStore(ui.window.followPlayer, true);
  ui.frame();
  ui.drain();
  ASSERT_TRUE(ui.clickItem(kFollow));
  ui.moveTo(ImVec2(5, 5));
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(10)});
  EXPECT_TRUE(ui.window.followPlayer.load());
  EXPECT_TRUE(drawnWith(bar, *ui.shown(kFollow), brightCol));
}

TEST(UiToolbar, TextColourFollowsTheButtonBrightness) {
  for (float accent : {0.9f, 0.1f}) {
    MapUiHarness ui;
    ImGui::GetStyle().Colors[ImGuiCol_TitleBgActive] = ImVec4(accent, accent, accent, 1);
    ui.inGame = true;
    ui.frame(2);
    const ImU32 text = ImGui::ColorConvertFloat4ToU32(
        accent > 0.45f ? ImVec4(0.1f, 0.1f, 0.1f, 1) : ImVec4(0.95f, 0.95f, 0.95f, 1));
    EXPECT_TRUE(drawnWith(ui.imguiWindow("##toolbar"), *ui.shown(kPopout), text)) << accent;
  }
}

// The harness's atlas rebuilt the way the library builds it when the symbol
// font loads: the two glyphs merged into the base font. DejaVu Sans (Debian's
// fonts-dejavu-core) has both.
bool mergeSymbolGlyphs() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  atlas->Clear();
  atlas->AddFontDefault();
  static const ImWchar ranges[] = {0x2699, 0x2699, 0x25CE, 0x25CE, 0};
  ImFontConfig merge;
  merge.MergeMode = true;
  merge.GlyphMinAdvanceX = 13.0f;
#ifdef _WIN32
  const char* dejaVuSans = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
#else
  const char* dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
  if (!atlas->AddFontFromFileTTF(dejaVuSans, 14.0f, &merge, ranges))
    return false;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
  return atlas->Fonts[0]->FindGlyphNoFallback(0x25CE) && atlas->Fonts[0]->FindGlyphNoFallback(0x2699);
}

// What a button shows in colour `col`: vertices of untextured shapes (the
// atlas's white pixel) and of glyph quads, and how far the shape's vertices
// lie from the button's centre.
struct SymbolDrawing {
  int shapeVertices = 0, glyphVertices = 0;
  float nearest = 1e9f, farthest = 0.0f;
};
SymbolDrawing drawingIn(ImGuiWindow* w, const UiItemRecord& r, ImU32 col) {
  SymbolDrawing d;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImVec2 c = MapUiHarness::centre(r);
  for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
    if (v.col != col || v.pos.x < r.min.x || v.pos.x > r.max.x || v.pos.y < r.min.y || v.pos.y > r.max.y)
      continue;
    if (v.uv.x != white.x || v.uv.y != white.y) {
      ++d.glyphVertices;
      continue;
    }
    ++d.shapeVertices;
    const float dist = std::hypot(v.pos.x - c.x, v.pos.y - c.y);
    d.nearest = std::min(d.nearest, dist);
    d.farthest = std::max(d.farthest, dist);
  }
  return d;
}

TEST(UiToolbar, SymbolsAreDrawnWhenTheFontLacksTheirGlyphs) {
  for (bool glyphs : {false, true}) {
    SCOPED_TRACE(glyphs ? "symbol glyphs merged" : "no symbol glyphs");
    MapUiHarness ui;
    if (glyphs) ASSERT_TRUE(mergeSymbolGlyphs());
    ui.frame(2);
    ImGuiWindow* bar = ui.imguiWindow("##toolbar");
    const ImU32 text = ImGui::ColorConvertFloat4ToU32(ImVec4(0.95f, 0.95f, 0.95f, 1));  // on the dark accent
    const float px = ImGui::GetFontSize();
    const SymbolDrawing bullseye = drawingIn(bar, *ui.shown(kFollow), text);
    const SymbolDrawing gear = drawingIn(bar, *ui.shown(kSettings), text);
    if (glyphs) {
      // one glyph quad each, as before, and no shape
      EXPECT_EQ(bullseye.glyphVertices, 4);
      EXPECT_EQ(gear.glyphVertices, 4);
      EXPECT_EQ(bullseye.shapeVertices + gear.shapeVertices, 0);
      continue;
    }
    // no glyph quad (the fallback "?"), a shape in the label's colour instead
    EXPECT_EQ(bullseye.glyphVertices + gear.glyphVertices, 0);
    EXPECT_GT(bullseye.shapeVertices, 0);
    EXPECT_GT(gear.shapeVertices, 0);
    EXPECT_LT(bullseye.nearest, 0.25f * px) << "the dot";
    EXPECT_GT(bullseye.farthest, 0.35f * px) << "the ring";
    EXPECT_GT(gear.nearest, 0.12f * px) << "the hole";
    EXPECT_GT(gear.farthest, 0.32f * px) << "the teeth";
    EXPECT_LT(std::max(bullseye.farthest, gear.farthest), 0.45f * px) << "within a glyph's size";
  }
}

TEST(UiToolbar, StatusTextIsCopiedWithinItsBuffer) {
  MapUiHarness ui;
  std::memset(ui.window.statusText, 'x', sizeof(ui.window.statusText));  // no terminator at all
  ui.frame(2);
  EXPECT_TRUE(ui.shown(kSettings));
  ImGuiWindow* bar = ui.imguiWindow("##toolbar");
  const float textWidth = bar->DC.CursorMaxPos.x - bar->Pos.x;
  EXPECT_GE(textWidth, ImGui::CalcTextSize(std::string(255, 'x').c_str()).x)
      << "long text is not cut; the buttons are drawn over it";
}

TEST(UiToolbar, SettingsButtonOpensThePopup) {
  MapUiHarness ui;
  ui.frame(2);
  EXPECT_FALSE(ui.shown("Center on player"));
  ASSERT_TRUE(ui.clickItem(kSettings));
  ui.frame();
  EXPECT_TRUE(ui.shown("Center on player"));
  EXPECT_TRUE(ui.drain().empty());
}

}  // namespace
