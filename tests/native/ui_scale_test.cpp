// The map interface at a view's scale. At scale 1 (96 DPI) every vertex is
// as it was before views had a scale: fingerprints of whole frames taken
// then, held fixed here. At other scales every size is its 96 DPI one times
// the scale, text comes from the base font rasterised at that size (from the
// outline font at 150 % and above), the same
// fractions of the map give the same commands, and each scale is rasterised
// into the shared atlas once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/glyph_demand.h"
#include "labels/track_label_data.h"
#include "render/track_label_draw.h"
#include "render/ui_shared.h"
#include "render/view_frame_state.h"
#include "support/drawn_text.h"
#include "support/file_font_catalog.h"
#include "support/shared_ui_stand_in.h"
#include "ui/compass.h"
#include "ui_fixture.h"

namespace {

// FNV-1a over everything a frame hands the renderer.
struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
};
uint64_t drawDataFingerprint() {
  Fingerprint f;
  const ImDrawData* d = ImGui::GetDrawData();
  for (int l = 0; d && l < d->CmdListsCount; ++l) {
    const ImDrawList* list = d->CmdLists[l];
    f.add(list->VtxBuffer.Data, sizeof(ImDrawVert) * list->VtxBuffer.Size);
    f.add(list->IdxBuffer.Data, sizeof(ImDrawIdx) * list->IdxBuffer.Size);
    for (const ImDrawCmd& c : list->CmdBuffer) {
      f.add(&c.ClipRect, sizeof c.ClipRect);
      f.add(&c.ElemCount, sizeof c.ElemCount);
      f.add(&c.IdxOffset, sizeof c.IdxOffset);
      f.add(&c.VtxOffset, sizeof c.VtxOffset);
    }
  }
  return f.h;
}

void addLabels(PopoutWindow& w) {
  TrackLabelSet set;
  const char* names[] = {"Mill siding", "Coal loader", "Depot", "Yard 4", "Interchange", "Water"};
  for (int i = 0; i < 6; ++i) {
    TrackLabel label{};
    std::strncpy(label.name, names[i], sizeof(label.name) - 1);
    label.x = 0.2f + 0.1f * i;
    label.y = 0.3f + 0.07f * (i % 3);
    label.angle = 20.0f * i - 40.0f;
    label.scale = 0.8f + 0.1f * i;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = 3;
    for (int p = 0; p < 3; ++p) {
      set.pointX.push_back(label.x + 0.03f * (p - 1));
      set.pointY.push_back(label.y - 0.05f + 0.002f * p);
    }
    set.labels.push_back(label);
  }
  storeTrackLabels(w, std::move(set));
}

// The pop-out window's UI pass, labels included.
struct ScaledHarness : MapUiHarness {
  void viewFrame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ImGui::NewFrame();
      drawMapUi(window, origin, width, height, reserveCorner, inGame, palette, alpha, 1.0f);
      DrawTrackLabels(window, ImGui::GetForegroundDrawList(), origin, ImVec2(width, height));
      ImGui::Render();
    }
  }
};

TEST(UiAtScaleOne, FramesDrawEveryVertexAsBefore) {
  ScaledHarness ui;
  ui.width = 900;
  ui.height = 700;
  std::strcpy(ui.window.statusText, "Status: 12 trains, 3 stopped");
  atomicStore(ui.window.followPlayer, true);
  atomicStore(ui.window.terravueInstalled, true);
  atomicStore(ui.window.trackLabelStyle.leaderLines, true);
  addLabels(ui.window);

  // the map at rest
  ImGui::GetIO().MousePos = ImVec2(-1, -1);
  ui.viewFrame(3);
  const uint64_t rest = drawDataFingerprint();
  // the compass held and turned, with its tooltip
  atomicStore(ui.window.trackLabelStyle.parallelToTrack, true);
  const ImVec2 c(900 - 102 + 46, 700 - 124 + 46);
  ImGui::GetIO().MousePos = ImVec2(c.x + 20, c.y + 5);
  ui.viewFrame(2);
  ImGui::GetIO().MouseDown[0] = true;
  ui.viewFrame(2);
  const uint64_t turning = drawDataFingerprint();
  ImGui::GetIO().MouseDown[0] = false;
  ui.viewFrame(2);
  // the settings popup with the companion mod's menu and its Follow menu open
  ASSERT_TRUE(ui.openPath({"Terravue", "Follow"}));
  ui.viewFrame(2);
  const uint64_t menus = drawDataFingerprint();

  EXPECT_EQ(rest, 0xe69d8ead72dc3e4cull) << std::hex << rest;
  EXPECT_EQ(turning, 0xc9b71d64d1775728ull) << std::hex << turning;
  EXPECT_EQ(menus, 0x4c796150f11eae45ull) << std::hex << menus;
}

// A pop-out window's interface in a view of the shared UI, its frames run as
// the window frame runs them.
struct ScaledViews : ::testing::Test {
  SharedUiStandIn ui;
  int assertsAtStart = uiAssertFailures();
  void TearDown() override { EXPECT_EQ(uiAssertFailures(), assertsAtStart) << "a UI-library assertion failed"; }

  static void frame(PopoutWindow& w, float scale, ImVec2 size, ImVec2 mouse = ImVec2(-1, -1),
                    bool left = false) {
    const UiViewFrame f(viewFrameState(w).uiView, scale);
    ASSERT_TRUE(f.entered);
    uiItemsEnable();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = size;
    io.MousePos = mouse;
    io.MouseDown[0] = left;
    ImGui::NewFrame();
    drawMapUi(w, ImVec2(0, 0), size.x, size.y, false, false, kDefaultThemePalette, 1.0f, viewFrameState(w).uiView.scale);
    DrawTrackLabels(w, ImGui::GetForegroundDrawList(), ImVec2(0, 0), size, viewFrameState(w).uiView.scale);
    ImGui::Render();
  }
  static std::vector<InputEvent> drain(PopoutWindow& w) {
    InputEvent out[kInputEventQueueCapacity];
    const int n = popEvents(w.events, out, kInputEventQueueCapacity);
    return std::vector<InputEvent>(out, out + n);
  }
};

TEST_F(ScaledViews, CompassToolbarAndTextAtTheViewsScale) {
  // below 1 too: the overlay at a host scale of 0.5
  for (float k : {1.0f, 1.25f, 2.0f, 0.5f, 0.75f}) {
    SCOPED_TRACE(k);
    uiItemsClear();
    PopoutWindow w;
    std::strcpy(w.statusText, "Status 42");
    const ImVec2 size(600 * k, 420 * k);
    frame(w, k, size);
    frame(w, k, size);
    ASSERT_NE(viewFrameState(w).uiView.font, nullptr);
    EXPECT_EQ(viewFrameState(w).uiView.scale, k);
    EXPECT_EQ(viewFrameState(w).uiView.font->FontSize, 13.0f * k) << "the base font rasterised at the scale";

    const UiViewFrame f(viewFrameState(w).uiView, k);
    EXPECT_EQ(ImGui::GetStyle().FramePadding.x, std::floor(4.0f * k));
    const ImGuiWindow* compass = ImGui::FindWindowByName("##compass_overlay");
    ASSERT_NE(compass, nullptr);
    const ImVec2 at = compassWindowPos(ImVec2(0, 0), size.x, size.y, k);
    EXPECT_EQ(compass->Pos.x, std::floor(at.x));
    EXPECT_EQ(compass->Pos.y, std::floor(at.y));
    EXPECT_EQ(compass->Size.x, 92.0f * k);
    const ImGuiWindow* toolbar = ImGui::FindWindowByName("##toolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->Pos.y, size.y - std::round(22.0f * k)) << "whole pixels, down to the edge";
    EXPECT_EQ(toolbar->Size.y, std::round(22.0f * k));
    const UiItemRecord* gear = uiFindItem("\xE2\x9A\x99##cfg");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->max.x - gear->min.x, 22.0f * k);
    EXPECT_EQ(gear->max.y - gear->min.y, 18.0f * k);
    EXPECT_EQ(gear->max.x, size.x - 6.0f * k);

    // the status line's glyphs are the scaled font's own, not the base
    // font's drawn larger
    const std::vector<DrawnGlyph> glyphs = drawnGlyphs(*toolbar->DrawList, *viewFrameState(w).uiView.font);
    ASSERT_GE(glyphs.size(), 8u);
    EXPECT_EQ(glyphs[0].codepoint, unsigned('S'));
    EXPECT_EQ(glyphs[0].height, 13.0f * k);
    if (k != 1.0f) EXPECT_TRUE(drawnGlyphs(*toolbar->DrawList, *uiShared().fonts[0]).empty());
  }
}

// A compass drag and a click on the follow button at the same fractions of
// the map, at 100 % and at 200 % on a map twice as large.
TEST_F(ScaledViews, TheSameFractionsGiveTheSameCommands) {
  const ImVec2 base(450, 350);
  const ImVec2 dial = compassWindowPos(ImVec2(0, 0), base.x, base.y, 1.0f);
  const ImVec2 c(dial.x + 46, dial.y + 46);
  const ImVec2 path[] = {{c.x, c.y + 20}, {c.x, c.y + 20}, {c.x + 20, c.y}, {c.x, c.y - 20}, {c.x, c.y - 20}};
  const bool held[] = {false, true, true, true, false};
  const ImVec2 follow(base.x - 6 - 22 - 4 - 11, base.y - 11);  // the follow button's centre
  std::vector<std::vector<InputEvent>> runs;
  for (float k : {1.0f, 2.0f}) {
    PopoutWindow w;
    const ImVec2 size(base.x * k, base.y * k);
    auto at = [&](ImVec2 p) { return ImVec2(p.x / base.x * size.x, p.y / base.y * size.y); };
    frame(w, k, size);
    for (int i = 0; i < 5; ++i) frame(w, k, size, at(path[i]), held[i]);
    for (bool left : {false, true, false}) frame(w, k, size, at(follow), left);
    runs.push_back(drain(w));
  }
  ASSERT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[0][0], uiCommand(7, 180.0f));
  EXPECT_EQ(runs[0][1], uiCommand(7, 90.0f));
  EXPECT_EQ(runs[0][3], uiCommand(10));
  EXPECT_EQ(runs[1], runs[0]);
}

// Each scale in use is one more size in the shared atlas: the atlas is built
// again with it once (here inline, as the builder thread would), and every
// view at that scale draws from the same font.
TEST_F(ScaledViews, EachScaleIsRasterisedOnceAndANewDpiShowsAtTheNextFrame) {
  const ImVec2 size(500, 400);
  PopoutWindow a, b, c;
  frame(a, 1.0f, size);
  frame(b, 2.0f, size);
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 1);
  frame(b, 2.0f, size);
  frame(c, 2.0f, size);
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 1) << "a scale in use is not built again";
  EXPECT_EQ(viewFrameState(b).uiView.font, viewFrameState(c).uiView.font);

  frame(a, 2.0f, size);  // its window went to another monitor
  EXPECT_EQ(viewFrameState(a).uiView.font, viewFrameState(b).uiView.font);
  EXPECT_EQ(viewFrameState(a).uiView.font->FontSize, 26.0f);
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 1);
  EXPECT_EQ(uiShared().fonts[0]->FontSize, 13.0f) << "the base size stays first";

  // at most six sizes: after that, the nearest one
  const float more[] = {1.5f, 1.25f, 1.75f, 3.0f, 2.5f};
  for (float k : more) frame(c, k, size);
  EXPECT_EQ(uiShared().fontCount, 6);
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 5);
  // held: 1, 2, 1.5, 1.25, 1.75, 3; the nearest may be any of them, the first too
  const struct {
    float asked, fontSize;
  } nearest[] = {{2.9f, 39.0f}, {2.1f, 26.0f}, {0.8f, 13.0f}, {1.3f, 16.25f}};
  for (const auto& k : nearest) {
    frame(c, k.asked, size);
    EXPECT_EQ(viewFrameState(c).uiView.font->FontSize, k.fontSize) << k.asked << ": the nearest scale's font";
    EXPECT_EQ(viewFrameState(c).uiView.scale, k.asked) << "sizes follow the scale itself";
  }
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 5);
  // beyond the scales a view may have (0.5 to 5), the nearer end; no number, 1
  const struct {
    float asked, taken;
  } ends[] = {{40.0f, 5.0f}, {5.5f, 5.0f}, {5.0f, 5.0f}, {0.0f, 0.5f}, {0.49f, 0.5f}, {0.5f, 0.5f},
              {-INFINITY, 0.5f}, {NAN, 1.0f}};
  for (const auto& e : ends) {
    frame(c, e.asked, size);
    EXPECT_EQ(viewFrameState(c).uiView.scale, e.taken) << e.asked;
  }
}

// The interface font is several parts: its first font (the base font, or
// the outline font at large sizes), the symbols merged from another file
// and the characters the host sent merged from the system's fonts. A scale
// gets every part at its size: each glyph's box and advance k times its
// 100 % one (within a pixel of rounding), at 125 % (the base font) and at
// 200 % (the outline font first; the merged parts' heights, as their top
// follows the first font's ascent).
TEST(ScaledFontParts, AScaleHasEveryPartOfTheInterfaceFontAtItsSize) {
  FontRecipe recipe = testFontRecipe();
  recipe.symbols = readTestFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans");
  ASSERT_TRUE(recipe.symbols.present());
  SharedUiStandIn ui(recipe);
  noteTextGlyphs("Stop \xCE\xA9");  // an omega, which the base font lacks
  const ImWchar gear = 0x2699, target = 0x25CE, omega = 0x3A9;
  auto fontAt = [](PopoutWindow& w, float k) {
    for (int i = 0; i < 3; ++i) ScaledViews::frame(w, k, ImVec2(500 * k, 400 * k));  // built inline
    return viewFrameState(w).uiView.font;
  };
  PopoutWindow at100;
  for (float k : {1.25f, 2.0f}) {
    SCOPED_TRACE(k);
    PopoutWindow w;
    fontAt(w, k);  // the size comes in with a new atlas: both fonts from it
    const ImFont* base = fontAt(at100, 1.0f);
    const ImFont* scaled = fontAt(w, k);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(base->ContainerAtlas, scaled->ContainerAtlas);
    EXPECT_EQ(scaled->FontSize, 13.0f * k);
    const bool sameFirst = k < 1.5f;
    std::vector<ImWchar> parts = {gear, target, omega};
    if (sameFirst) parts.push_back('A');
    for (ImWchar c : parts) {
      SCOPED_TRACE(c);
      const ImFontGlyph* want = base->FindGlyphNoFallback(c);
      const ImFontGlyph* got = scaled->FindGlyphNoFallback(c);
      ASSERT_NE(want, nullptr) << "at 100 %";
      ASSERT_NE(got, nullptr) << "a part of the interface font is missing at the scale";
      EXPECT_NEAR(got->AdvanceX, want->AdvanceX * k, 1.0f);
      EXPECT_NEAR(got->X0, want->X0 * k, 1.0f);
      EXPECT_NEAR(got->X1, want->X1 * k, 1.0f);
      EXPECT_NEAR(got->Y1 - got->Y0, (want->Y1 - want->Y0) * k, 1.0f);
      if (sameFirst) {
        EXPECT_NEAR(got->Y0, want->Y0 * k, 1.0f);
        EXPECT_NEAR(got->Y1, want->Y1 * k, 1.0f);
      }
    }
  }
}

}  // namespace
