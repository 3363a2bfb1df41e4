// Glyphs for every character the host sends: the set of characters in use
// beyond Latin-1, the font chosen per script from the system's fonts (here
// the Debian fonts the install script provides, through a file catalog),
// the atlas holding exactly those glyphs at every size, and views whose
// status line, lists and labels draw them once the atlas is taken into use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/glyph_demand.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "render/glyph_atlas.h"
#include "render/glyph_atlas_builder.h"
#include "render/track_label_draw.h"
#include "render/ui_shared.h"
#include "render/view_frame_state.h"
#include "support/drawn_text.h"
#include "support/file_font_catalog.h"
#include "support/shared_ui_stand_in.h"
#include "ui/map_ui.h"
#include "ui_fixture.h"

namespace {

// One name per script the fonts are chosen for, and a symbol.
struct ScriptText {
  const char* script;
  const char* text;
  const char* family;  // the test fonts' family that must serve it
};
const ScriptText kScripts[] = {
    {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "DejaVu Sans"},  // Москва
    {"Greek", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "DejaVu Sans"},              // Αθήνα
    {"Latin Extended-A", "\xC5\x81\xC3\xB3\xC5\xBA", "DejaVu Sans"},                  // Łóź
    {"Han", "\xE5\x8C\x97\xE4\xBA\xAC\xE7\xAB\x99", "Droid Sans Fallback"},           // 北京站
    {"kana", "\xE3\x81\x97\xE3\x82\x93\xE3\x81\xA7\xE3\x82\x93", "Droid Sans Fallback"},  // しんでん
    {"Hangul", "\xEC\x84\x9C\xEC\x9A\xB8\xEC\x97\xAD", "NanumGothic"},        // 서울역
    {"symbol", "\xE2\x86\x92", "DejaVu Sans"},                                        // →
};

std::vector<uint32_t> codepoints(const char* utf8) {
  std::vector<uint32_t> out;
  const char* p = utf8;
  while (*p) {
    unsigned c = 0;
    p += ImTextCharFromUtf8(&c, p, nullptr);
    out.push_back(c);
  }
  return out;
}

struct GlyphDemandTest : ::testing::Test {
  void SetUp() override { resetGlyphDemand(); }
  void TearDown() override { resetGlyphDemand(); }
};

TEST_F(GlyphDemandTest, MarksOnlyCharactersBeyondAsciiAndGrowsOnce) {
  const uint32_t start = glyphDemandGeneration();
  noteTextGlyphs("Yard 4, siding 12");  // ASCII: every base font has it
  EXPECT_EQ(glyphDemandCount(), 0u);
  EXPECT_EQ(glyphDemandGeneration(), start) << "nothing new: no change";
  noteTextGlyphs("caf\xC3\xA9 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");  // é (the built-in font lacks it), Москва
  EXPECT_EQ(glyphDemandCount(), 7u);
  const uint32_t grown = glyphDemandGeneration();
  EXPECT_NE(grown, start);
  noteTextGlyphs("\xD0\x9C\xD0\xBE\xD1\x81");  // known ones
  EXPECT_EQ(glyphDemandGeneration(), grown);
  GlyphSet set;
  copyGlyphDemand(set);
  EXPECT_TRUE(set.has(0x41C));
  EXPECT_TRUE(set.has(0xE9));
  EXPECT_FALSE(set.has('M'));
  // beyond the 16-bit characters, and broken bytes: the replacement glyph
  noteTextGlyphs("\xF0\x9F\x9A\x82 \xFF");
  copyGlyphDemand(set);
  EXPECT_TRUE(set.has(0xFFFD));
  EXPECT_EQ(glyphDemandCount(), 8u);
}

TEST_F(GlyphDemandTest, StopsAtTheCap) {
  std::string text;
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + kGlyphDemandCap + 100; ++cp) appendUtf8(text, cp);
  noteTextGlyphs(text.c_str());
  EXPECT_EQ(glyphDemandCount(), kGlyphDemandCap);
  GlyphSet set;
  copyGlyphDemand(set);
  EXPECT_TRUE(set.has(0x4E00 + kGlyphDemandCap - 1));
  EXPECT_FALSE(set.has(0x4E00 + kGlyphDemandCap)) << "past the cap: drawn as the fallback";
}

// The alpha coverage of a glyph as a font's atlas holds it.
std::vector<unsigned char> glyphCoverage(ImFontAtlas& atlas, const ImFont& font, uint32_t cp, int* w, int* h) {
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &tw, &th);
  const ImFontGlyph* g = font.FindGlyphNoFallback(static_cast<ImWchar>(cp));
  std::vector<unsigned char> out;
  *w = *h = 0;
  if (!g || !pixels) return out;
  const int x0 = int(g->U0 * tw + 0.5f), y0 = int(g->V0 * th + 0.5f);
  const int x1 = int(g->U1 * tw + 0.5f), y1 = int(g->V1 * th + 0.5f);
  *w = x1 - x0;
  *h = y1 - y0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(pixels[y * tw + x]);
  return out;
}

TEST_F(GlyphDemandTest, EachScriptComesFromItsPreferredFontWithThatFontsGlyphs) {
  FontFaces faces;
  GlyphAtlasRequest request;
  request.recipe = testFontRecipe();
  request.slots = {FontSlot{13.0f, false}, FontSlot{26.0f, true}};
  for (const ScriptText& s : kScripts) noteTextGlyphs(s.text);
  copyGlyphDemand(request.demand);
  std::unique_ptr<BuiltGlyphAtlas> built = buildGlyphAtlas(request, faces);
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->fonts.size(), 2u);
  EXPECT_TRUE(built->outlineFound) << "the interface font for the large size";

  for (const ScriptText& s : kScripts) {
    SCOPED_TRACE(s.script);
    for (uint32_t cp : codepoints(s.text)) {
      if (cp < 0x100) continue;
      EXPECT_EQ(chooseFontFamily(cp, request.recipe, faces, false), s.family) << std::hex << cp;
      for (size_t slot = 0; slot < built->fonts.size(); ++slot) {
        EXPECT_NE(built->fonts[slot]->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
            << std::hex << cp << " at " << built->slots[slot].px << " px";
      }
      // the glyph is the chosen font's own: the same coverage as that font
      // rasterised alone at the same size
      const FontFile font = faces.loaded[s.family];
      ASSERT_TRUE(font.present());
      ImFontAtlas alone;
      ImFontConfig c;
      c.FontData = const_cast<unsigned char*>(font.bytes->data());
      c.FontDataSize = int(font.bytes->size());
      c.FontDataOwnedByAtlas = false;
      c.SizePixels = 26.0f;
      const ImWchar one[] = {static_cast<ImWchar>(cp), static_cast<ImWchar>(cp), 0};
      c.GlyphRanges = one;
      ImFont* reference = alone.AddFont(&c);
      ASSERT_TRUE(alone.Build());
      int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
      const std::vector<unsigned char> want = glyphCoverage(alone, *reference, cp, &w1, &h1);
      const std::vector<unsigned char> got = glyphCoverage(*built->atlas, *built->fonts[1], cp, &w2, &h2);
      EXPECT_EQ(w2, w1);
      EXPECT_EQ(h2, h1);
      EXPECT_EQ(got, want) << std::hex << cp;
    }
  }
  // the base size's Latin-1 stays the base font's: nothing merged over it
  EXPECT_EQ(built->fonts[0]->FindGlyph('A')->AdvanceX, 7.0f);
}

// A pop-out window's interface with names in every script: until the atlas
// with their glyphs is in use they draw as "?"; from then on, in the status
// line, the list menus and the labels, each with its own glyph.
TEST_F(GlyphDemandTest, ViewsDrawTheHostsCharactersOnceTheAtlasHasThem) {
  SharedUiStandIn ui(testFontRecipe());
  PopoutWindow w;
  std::string status;
  for (const ScriptText& s : kScripts) status += std::string(s.text) + " ";
  std::strncpy(w.statusText, status.c_str(), sizeof w.statusText - 1);
  auto frame = [&] {
    const UiViewFrame f(viewFrameState(w).uiView, 1.0f);
    ASSERT_TRUE(f.entered);
    ImGui::GetIO().DisplaySize = ImVec2(900, 500);
    ImGui::NewFrame();
    drawMapUi(w, ImVec2(0, 0), 900, 500, false, false, kDefaultThemePalette, 1.0f, 1.0f);
    ImGui::Render();
  };
  auto missing = [&] {
    int n = 0;
    const ImGuiWindow* toolbar = ImGui::FindWindowByName("##toolbar");
    for (const DrawnGlyph& g : drawnGlyphs(*toolbar->DrawList, *viewFrameState(w).uiView.font))
      n += g.codepoint == '?' ? 1 : 0;
    return n;
  };
  frame();
  {
    const UiViewFrame f(viewFrameState(w).uiView, 1.0f);
    EXPECT_GT(missing(), 20) << "not yet asked for: the fallback glyph";
  }
  noteTextGlyphs(w.statusText);  // as KXPOPOUT_SetStatusText does
  frame();  // asks for the atlas (built inline here) and takes it into use
  frame();
  const UiViewFrame f(viewFrameState(w).uiView, 1.0f);
  EXPECT_EQ(missing(), 0);
  EXPECT_EQ(SharedUiStandIn::fontTextureRemakes(), 1) << "one new atlas for all of them";
}

}  // namespace

namespace {

// Share of a glyph's texels that are only partly covered: an outline font
// rasterised at its size has anti-aliased edges.
float partlyCovered(const ImFont& font, ImWchar c) {
  unsigned char* px = nullptr;
  int tw = 0, th = 0;
  font.ContainerAtlas->GetTexDataAsAlpha8(&px, &tw, &th);
  const ImFontGlyph* g = font.FindGlyphNoFallback(c);
  if (!g) return 0.0f;
  int partial = 0, inked = 0;
  for (int y = int(g->V0 * th); y < int(g->V1 * th); ++y)
    for (int x = int(g->U0 * tw); x < int(g->U1 * tw); ++x) {
      const unsigned char a = px[y * tw + x];
      inked += a > 0;
      partial += a > 25 && a < 230;
    }
  return inked ? float(partial) / inked : 0.0f;
}

// At 200 % the interface text, and labels of 20 px and more at any scale,
// come from the outline font (the system's interface font) rasterised at
// their size; at 100 % and 13 to 19 px, from the base font as before.
TEST_F(GlyphDemandTest, LargeTextComesFromTheOutlineFontAtItsSize) {
  SharedUiStandIn ui(testFontRecipe());
  for (float k : {1.0f, 2.0f}) {
    SCOPED_TRACE(k);
    PopoutWindow w;
    std::strcpy(w.statusText, "Status 42");
    TrackLabelSet set;
    for (float scale : {1.0f, 2.0f}) {  // 14 and 28 px at 100 %
      TrackLabel label{};
      std::strcpy(label.name, "Yard");
      label.x = scale == 1.0f ? 0.3f : 0.6f;
      label.y = 0.6f;
      label.scale = scale;
      set.labels.push_back(label);
    }
    storeTrackLabels(w, std::move(set));
    const ImVec2 size(640 * k, 400 * k);
    std::vector<DrawnGlyph> toolbarGlyphs;
    ImDrawList* labels = nullptr;
    for (int i = 0; i < 3; ++i) {  // the sizes asked for come in (built inline)
      const UiViewFrame f(viewFrameState(w).uiView, k);
      ASSERT_TRUE(f.entered);
      ImGui::GetIO().DisplaySize = size;
      ImGui::NewFrame();
      drawMapUi(w, ImVec2(0, 0), size.x, size.y, false, false, kDefaultThemePalette, 1.0f, viewFrameState(w).uiView.scale);
      labels = ImGui::GetBackgroundDrawList();
      DrawTrackLabels(w, labels, ImVec2(0, 0), size, viewFrameState(w).uiView.scale);
      ImGui::Render();
    }
    const UiViewFrame f(viewFrameState(w).uiView, k);
    const ImFont& viewFont = *viewFrameState(w).uiView.font;
    EXPECT_EQ(viewFont.FontSize, 13.0f * k);
    const bool outline = k == 2.0f;
    // the toolbar's text
    const ImGuiWindow* toolbar = ImGui::FindWindowByName("##toolbar");
    ASSERT_FALSE(drawnGlyphs(*toolbar->DrawList, viewFont).empty());
    if (outline) EXPECT_GT(partlyCovered(viewFont, 'S'), 0.3f) << "anti-aliased edges";
    EXPECT_EQ(viewFont.FindGlyph('A')->AdvanceX == 7.0f, !outline) << "the base font's advance at 100 %";
    // the labels: the 28 px one (56 at 200 %) from an outline font of its size
    std::vector<float> heights;
    for (int s = 0; s < uiShared().fontCount; ++s) {
      const std::vector<DrawnGlyph> g = drawnGlyphs(*labels, *uiShared().fonts[s]);
      if (!g.empty()) heights.push_back(uiShared().fonts[s]->FontSize);
    }
    std::sort(heights.begin(), heights.end());
    ASSERT_EQ(heights.size(), 2u) << "two fonts for the two labels";
    EXPECT_EQ(heights[0], k == 1.0f ? 13.0f : 28.0f) << "14 px: the view's own font; 28 at 200 %: the outline font";
    EXPECT_EQ(heights[1], k == 1.0f ? 28.0f : 58.0f) << "28 px (56): the outline font near that size";
  }
}

// The outline font from 19.5 px on, for the interface (at a scale of 1.5) and
// for labels alike; just below, the base font: the sizes the atlas was asked
// for say which.
TEST_F(GlyphDemandTest, TheOutlineFontStartsAtNineteenAndAHalfPixels) {
  const struct {
    const char* what;
    float px;
    bool outline;
  } cases[] = {{"just below", 19.4f, false}, {"at 19.5 px", 19.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedUiStandIn ui(testFontRecipe());
    PopoutWindow w;
    for (int i = 0; i < 3; ++i) {  // the sizes asked for come in (built inline)
      const UiViewFrame f(viewFrameState(w).uiView, c.px / 13.0f);
      ASSERT_TRUE(f.entered);
      ImGui::GetIO().DisplaySize = ImVec2(400, 300);
      ImGui::NewFrame();
      labelFontForSize(viewFrameState(w).uiView.font, c.px);
      ImGui::Render();
    }
    bool viewSize = false, viewOutlined = false, labelOutlined = false;
    for (int s = 0; s < uiShared().fontCount; ++s) {
      const FontSlot& slot = uiShared().slots[s];
      if (slot.grow > 0.0f) {
        labelOutlined = labelOutlined || slot.outline;
      } else if (slot.px == c.px) {
        viewSize = true;
        viewOutlined = slot.outline;
      }
    }
    EXPECT_TRUE(viewSize) << "the view's size was built";
    EXPECT_EQ(viewOutlined, c.outline) << "the interface's font";
    EXPECT_EQ(labelOutlined, c.outline) << "a label's font";
  }
}

}  // namespace
