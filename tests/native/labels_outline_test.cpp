// Outlined glyphs for the labels' outline: each companion glyph, as the
// renderer samples it, is the four dark copies' combined alpha the labels
// drew before, for fonts with and without oversampling, at every size the
// atlas holds and for every script's glyphs merged in, after every build;
// advances are the font's own; and a label's text is two draws, the outline
// glyphs under the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "core/glyph_demand.h"
#include "labels/track_label_data.h"
#include "render/track_label_testing.h"
#include "render/ui_outline_glyphs.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "render/view_frame_state.h"
#include "support/drawn_text.h"
#include "support/file_font_catalog.h"
#include "support/shared_ui_stand_in.h"
#include "ui/ui_assert.h"

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// the companion's 8-bit coverage, and float arithmetic
constexpr float kRounding = 1.5f / 255.0f;

// The atlas's alpha, bilinear between texel centres, as the renderer samples it.
struct AtlasSampler {
  const unsigned char* pixels;
  int w, h;
  float at(float u, float v) const {
    const float x = u * static_cast<float>(w) - 0.5f, y = v * static_cast<float>(h) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float tx = x - std::floor(x), ty = y - std::floor(y);
    auto texel = [&](int i, int j) {
      return i >= 0 && j >= 0 && i < w && j < h ? pixels[j * w + i] / 255.0f : 0.0f;
    };
    return (texel(x0, y0) * (1 - tx) + texel(x0 + 1, y0) * tx) * (1 - ty) +
           (texel(x0, y0 + 1) * (1 - tx) + texel(x0 + 1, y0 + 1) * tx) * ty;
  }
  // A glyph's coverage at (x, y) in the font's pixels from its pen, inside its quad.
  float glyph(const ImFontGlyph& g, float x, float y) const {
    if (!(x >= g.X0 && x <= g.X1 && y >= g.Y0 && y <= g.Y1)) return 0.0f;
    return at(g.U0 + (g.U1 - g.U0) * (x - g.X0) / (g.X1 - g.X0), g.V0 + (g.V1 - g.V0) * (y - g.Y0) / (g.Y1 - g.Y0));
  }
};

struct Deviation {
  float worst = 0.0f;
  int points = 0;
};

// At the texel centres of each visible glyph's companion: its coverage
// against the four copies of the font's own glyph combined, each sampled as
// the renderer samples it. (Between texel centres the renderer's bilinear
// sampling of the one and of the four differ a little, most where a copy's
// quad cuts its glyph off: the capture under Wine measures that.)
Deviation outlineAgainstCopies(const ImFont& font, const ImFont& outline, float radius, const AtlasSampler& s) {
  Deviation d;
  for (const ImFontGlyph& g : font.Glyphs) {
    if (!g.Visible) continue;
    const ImFontGlyph* o = outline.FindGlyph(static_cast<ImWchar>(g.Codepoint));
    EXPECT_TRUE(o && o->Codepoint == g.Codepoint) << g.Codepoint;
    if (!o || o->Codepoint != g.Codepoint) continue;
    EXPECT_TRUE(o->X0 <= g.X0 - radius && o->X1 >= g.X1 + radius && o->Y0 <= g.Y0 - radius &&
                o->Y1 >= g.Y1 + radius)
        << "the outline glyph's quad does not cover the copies, " << g.Codepoint;
    const int texelsX = static_cast<int>(std::lround((o->U1 - o->U0) * s.w));
    const int texelsY = static_cast<int>(std::lround((o->V1 - o->V0) * s.h));
    for (int j = 0; j < texelsY; ++j) {
      for (int i = 0; i < texelsX; ++i) {
        const float x = o->X0 + (o->X1 - o->X0) * (i + 0.5f) / texelsX;
        const float y = o->Y0 + (o->Y1 - o->Y0) * (j + 0.5f) / texelsY;
        float clear = 1.0f;
        const float dx[4] = {-radius, radius, 0, 0}, dy[4] = {0, 0, -radius, radius};
        for (int k = 0; k < 4; ++k) clear *= 1.0f - kOutlineCopyAlpha * s.glyph(g, x + dx[k], y + dy[k]);
        d.worst = std::fmax(d.worst, std::fabs(s.glyph(*o, x, y) - (1.0f - clear)));
        ++d.points;
      }
    }
  }
  return d;
}

struct OutlinedGlyphsTest : ::testing::Test {
  SharedUiStandIn ui;
  int assertsAtStart = uiAssertFailures();
  void TearDown() override { EXPECT_EQ(uiAssertFailures(), assertsAtStart); }

  static AtlasSampler sampler() {
    ImFontAtlas& atlas = *uiShared().atlas;
    return {atlas.TexPixelsAlpha8, atlas.TexWidth, atlas.TexHeight};
  }
  // Every glyph of every shared font's companion against the copies.
  static void expectEveryCompanionMatches(const char* when) {
    const UiShared& s = uiShared();
    for (int f = 0; f < s.fontCount; ++f) {
      // a pixel at 96 DPI, or times the scale of the views a label size is for
      const float radius = s.slots[f].grow > 0.0f ? s.slots[f].grow : s.slots[f].px / kBaseFontPx;
      SCOPED_TRACE(::testing::Message() << when << ", font of " << s.slots[f].px << " px"
                                        << (s.slots[f].outline ? " (outline font)" : ""));
      const ImFont* outline = uiOutlinedFont(s.fonts[f]);
      ASSERT_NE(outline, nullptr);
      EXPECT_EQ(outline->FontSize, s.fonts[f]->FontSize);
      for (int c = 0; c < 0x3000; ++c) {
        const ImFontGlyph* a = s.fonts[f]->FindGlyph(static_cast<ImWchar>(c));
        const ImFontGlyph* b = outline->FindGlyph(static_cast<ImWchar>(c));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->AdvanceX, b->AdvanceX) << "advance of " << c;
      }
      const Deviation d = outlineAgainstCopies(*s.fonts[f], *outline, radius, sampler());
      EXPECT_GT(d.points, 1000);
      EXPECT_LT(d.worst, kRounding) << "coverage apart by " << d.worst;
    }
  }
};

TEST_F(OutlinedGlyphsTest, EachGlyphIsTheFourCopiesCombinedAtEveryScaleAndAfterEveryBuild) {
  expectEveryCompanionMatches("the built-in font");
  ASSERT_NE(uiFontForScale(2.0f), nullptr);
  updateUiFonts();  // a new atlas (built inline here), with one more size
  ASSERT_EQ(uiShared().fontCount, 2);
  expectEveryCompanionMatches("after a second scale");
  ASSERT_NE(uiFontForScale(1.5f), nullptr);
  updateUiFonts();
  ASSERT_EQ(uiShared().fontCount, 3);
  expectEveryCompanionMatches("after a third scale");
}

// With the system's fonts: the outline font at the label ladder's sizes, and
// the characters of other scripts merged into every size, all outlined; a
// label in each script draws the outline glyph of each of its characters.
TEST(OutlinedGlyphsAtlas, EverySizeAndScriptTheAtlasAddsIsOutlined) {
  SharedUiStandIn ui(testFontRecipe());
  const int assertsAtStart = uiAssertFailures();
  const char* const names[] = {
      "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",  // Москва
      "\xE5\x8C\x97\xE4\xBA\xAC\xE7\xAB\x99",                  // 北京站
      "\xEC\x84\x9C\xEC\x9A\xB8\xEC\x97\xAD",                  // 서울역
  };
  PopoutWindow window;
  atomicStore(window.trackLabelStyle.fontSizeMax, 14.0f);
  atomicStore(window.trackLabelStyle.spreadOverlapping, false);
  atomicStore(window.trackLabelStyle.leaderLines, false);
  TrackLabelSet set;
  for (size_t i = 0; i < 3; ++i) {
    for (float labelScale : {1.0f, 2.0f}) {  // 14 px from the view's font, 28 from the outline font
      TrackLabel label{};
      std::strcpy(label.name, names[i]);
      label.x = 0.2f + 0.3f * static_cast<float>(i);
      label.y = labelScale == 1.0f ? 0.3f : 0.7f;
      label.scale = labelScale;
      set.labels.push_back(label);
      noteTextGlyphs(label.name);  // as KXPOPOUT_SetTrackLabels does
    }
  }
  storeTrackLabels(window, std::move(set));
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    ImDrawList* list = nullptr;
    for (int i = 0; i < 3; ++i) {  // the sizes and characters asked for come in (built inline)
      const UiViewFrame f(viewFrameState(window).uiView, scale);
      ASSERT_TRUE(f.entered);
      ImGui::GetIO().DisplaySize = ImVec2(800 * scale, 600 * scale);
      ImGui::NewFrame();
      list = ImGui::GetBackgroundDrawList();
      DrawTrackLabels(window, list, ImVec2(0, 0), ImVec2(800 * scale, 600 * scale), scale);
      ImGui::Render();
    }
    const UiViewFrame f(viewFrameState(window).uiView, scale);
    const UiShared& s = uiShared();
    ASSERT_TRUE(s.built && s.built->outlineFound);
    int outlineSizes = 0, textGlyphs = 0;
    for (int k = 0; k < s.fontCount; ++k) {
      outlineSizes += s.slots[k].outline ? 1 : 0;
      const ImFont* outline = uiOutlinedFont(s.fonts[k]);
      ASSERT_NE(outline, nullptr) << s.slots[k].px << " px";
      const std::vector<DrawnGlyph> text = drawnGlyphs(*list, *s.fonts[k]);
      const std::vector<DrawnGlyph> grown = drawnGlyphs(*list, *outline);
      textGlyphs += static_cast<int>(text.size());
      ASSERT_EQ(grown.size(), text.size()) << s.slots[k].px << " px";
      for (size_t g = 0; g < text.size(); ++g) {
        EXPECT_NE(text[g].codepoint, '?') << "a character without its glyph";
        EXPECT_EQ(grown[g].codepoint, text[g].codepoint);
        EXPECT_NEAR(grown[g].penX, text[g].penX, 1e-3f);
      }
    }
    EXPECT_GT(outlineSizes, 0);
    EXPECT_EQ(textGlyphs, 2 * (6 + 3 + 3)) << "every label's every character, once";
  }
  OutlinedGlyphsTest::expectEveryCompanionMatches("with every script");
  EXPECT_EQ(uiAssertFailures(), assertsAtStart);
  resetGlyphDemand();
}

TEST(OutlinedGlyphs, AnOversampledFontFromAFileIsOutlinedToo) {
  ImFontAtlas atlas;
  ImFont* font = atlas.AddFontFromFileTTF(kDejaVuSans, 14.0f);  // three texels to a pixel across
  ASSERT_NE(font, nullptr) << kDejaVuSans;
  OutlinedGlyphs entries[1];
  entries[0].font = font;
  entries[0].radius = 1.0f;
  ASSERT_TRUE(buildAtlasWithOutlines(atlas, entries, 1));
  ASSERT_TRUE(entries[0].ready);
  const ImFontGlyph* a = font->FindGlyph('a');
  ASSERT_NE(a, nullptr);
  EXPECT_GT((a->U1 - a->U0) * atlas.TexWidth, 2.5f * (a->X1 - a->X0)) << "not oversampled";
  const Deviation d = outlineAgainstCopies(*font, *entries[0].outline, 1.0f,
                                           {atlas.TexPixelsAlpha8, atlas.TexWidth, atlas.TexHeight});
  EXPECT_GT(d.points, 1000);
  EXPECT_LT(d.worst, kRounding) << "coverage apart by " << d.worst;
  // built again through it: the same glyphs, redrawn where the build put them
  ASSERT_TRUE(buildAtlasWithOutlines(atlas, entries, 1));
  EXPECT_LT(outlineAgainstCopies(*font, *entries[0].outline, 1.0f,
                                 {atlas.TexPixelsAlpha8, atlas.TexWidth, atlas.TexHeight})
                .worst,
            kRounding);
}

// What a frame's labels leave in the background list.
struct LabelDrawing {
  std::string vertices, indices;
  std::vector<unsigned> commands;
  bool operator==(const LabelDrawing& o) const {
    return vertices == o.vertices && indices == o.indices && commands == o.commands;
  }
};

// A view's unchanged layout draws, from its kept vertices, what a fresh
// layout draws: with each new atlas (new characters, new sizes) taken into
// use, and with the outline switched to four copies and back. A drawing kept
// from an atlas that is gone is never read (AddressSanitizer would tell).
TEST(OutlinedGlyphsAtlas, AnUnchangedLayoutDrawsAsAFreshOneAcrossNewAtlases) {
  SharedUiStandIn ui(testFontRecipe());
  const int assertsAtStart = uiAssertFailures();
  PopoutWindow window;
  atomicStore(window.trackLabelStyle.fontSizeMax, 14.0f);
  atomicStore(window.trackLabelStyle.leaderLines, true);
  TrackLabelSet set;
  const char* const names[] = {"Ore mill", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                               "\xEC\x84\x9C\xEC\x9A\xB8\xEC\x97\xAD"};
  for (int i = 0; i < 12; ++i) {
    TrackLabel label{};
    std::strcpy(label.name, names[i % 3]);
    label.x = 0.1f + 0.07f * static_cast<float>(i);
    label.y = 0.2f + 0.05f * static_cast<float>(i % 4);
    label.angle = 10.0f * static_cast<float>(i);
    label.scale = i % 2 ? 2.0f : 1.0f;  // 28 px from the outline font
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = 1;
    set.pointX.push_back(label.x + 0.03f);
    set.pointY.push_back(label.y + 0.02f);
    set.labels.push_back(label);
  }
  noteTextGlyphs(names[1]);  // the Hangul name is not asked for yet: it draws "?" at first
  storeTrackLabels(window, std::move(set));
  const ImVec2 size(800, 600);
  auto frame = [&](bool reuse) {
    const UiViewFrame f(viewFrameState(window).uiView, 1.0f);
    EXPECT_TRUE(f.entered);
    ImGui::GetIO().DisplaySize = size;
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    if (reuse) {
      DrawTrackLabels(window, list, ImVec2(0, 0), size, 1.0f);
    } else {
      drawTrackLabelsWith(window, list, ImVec2(0, 0), size, SpreadPass::Fast);
    }
    LabelDrawing d;
    d.vertices.assign(reinterpret_cast<const char*>(list->VtxBuffer.Data),
                      sizeof(ImDrawVert) * static_cast<size_t>(list->VtxBuffer.Size));
    d.indices.assign(reinterpret_cast<const char*>(list->IdxBuffer.Data),
                     sizeof(ImDrawIdx) * static_cast<size_t>(list->IdxBuffer.Size));
    for (const ImDrawCmd& c : list->CmdBuffer) {
      d.commands.push_back(c.ElemCount);
      d.commands.push_back(c.VtxOffset);
    }
    ImGui::Render();
    return d;
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the first atlas with the sizes in use", [] {}},
      {"a new atlas with the Hangul glyphs", [&] { noteTextGlyphs(names[2]); }},
      {"a new atlas with one more size", [] { uiFontForScale(1.25f); }},
      {"four copies", [] { uiShared().outlineGlyphs = false; }},
      {"outlined glyphs again", [] { uiShared().outlineGlyphs = true; }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const uint32_t generation = uiShared().fontGeneration;
    step.change();
    for (int i = 0; i < 3; ++i) frame(true);  // what was asked for comes in (built inline)
    const LabelDrawing kept = frame(true);
    EXPECT_EQ(kept, frame(false)) << "an unchanged layout's drawing against a fresh one";
    EXPECT_EQ(frame(true), kept);
    if (std::strcmp(step.what, "four copies") != 0 && std::strcmp(step.what, "outlined glyphs again") != 0)
      EXPECT_NE(uiShared().fontGeneration, generation) << "no new atlas";
  }
  EXPECT_EQ(uiAssertFailures(), assertsAtStart);
  resetGlyphDemand();
}

// A label's text in a view of the shared UI: the outline glyphs at the
// text's own pen, then the text; with outlined glyphs off, four copies.
TEST_F(OutlinedGlyphsTest, ALabelIsItsOutlineGlyphsUnderItsText) {
  PopoutWindow window;
  atomicStore(window.trackLabelStyle.fontSizeMax, 13.0f);
  TrackLabelSet set;
  TrackLabel label{};
  std::strcpy(label.name, "Ore mill");
  label.x = 0.5f;
  label.y = 0.5f;
  label.scale = 1.0f;
  set.labels.push_back(label);
  storeTrackLabels(window, std::move(set));
  for (float scale : {1.0f, 2.0f}) {
    for (bool glyphs : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << (glyphs ? ", outlined glyphs" : ", copies"));
      uiShared().outlineGlyphs = glyphs;
      const UiViewFrame f(viewFrameState(window).uiView, scale);
      ASSERT_TRUE(f.entered);
      ImGui::GetIO().DisplaySize = ImVec2(800, 600);
      ImGui::NewFrame();
      ImDrawList* list = ImGui::GetForegroundDrawList();
      DrawTrackLabels(window, list, ImVec2(0, 0), ImVec2(800, 600), scale);
      const ImFont* font = ImGui::GetFont();
      const std::vector<DrawnGlyph> text = drawnGlyphs(*list, *font);
      const std::vector<ImFont*>& fonts = uiShared().built->fonts;
      const size_t slot = static_cast<size_t>(std::find(fonts.begin(), fonts.end(), font) - fonts.begin());
      ASSERT_LT(slot, fonts.size());
      const ImFont* outline = uiShared().built->outlines[slot];
      ASSERT_NE(outline, nullptr);
      EXPECT_EQ(uiOutlinedFont(font), glyphs ? outline : nullptr);
      const std::vector<DrawnGlyph> grown = drawnGlyphs(*list, *outline);
      ImGui::Render();
      const size_t visible = 7;  // "Ore mill" less its space
      if (glyphs) {
        ASSERT_EQ(text.size(), visible);
        ASSERT_EQ(grown.size(), visible);
        for (size_t i = 0; i < visible; ++i) {
          EXPECT_EQ(grown[i].codepoint, text[i].codepoint);
          EXPECT_EQ(grown[i].col, IM_COL32(0, 0, 0, 255));
          EXPECT_EQ(text[i].col, IM_COL32(255, 255, 255, 255));
          EXPECT_NEAR(grown[i].penX, text[i].penX, 1e-3f);
          EXPECT_NEAR(grown[i].penY, text[i].penY, 1e-3f);
          EXPECT_LT(grown[i].vertex, text[0].vertex) << "outline drawn over the text";
        }
      } else {
        EXPECT_EQ(grown.size(), 0u);
        EXPECT_EQ(text.size(), 5 * visible);
      }
    }
  }
  uiShared().outlineGlyphs = true;
}

}  // namespace
