// A view's reused track label layout and drawing against a fresh one: after
// every kind of change the frame draws the same draw list, bit for bit, as a
// frame that lays out and draws afresh, wherever in the list the labels
// start and whether or not the renderer takes vertex offsets. A real UI
// context with a built font atlas, no renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "render/track_label_testing.h"
#include "support/headless_ui.h"
#include "support/label_sets.h"
#include "ui/ui_assert.h"

namespace {

constexpr float kMap = 1024.0f;

// What a frame leaves in its draw list.
struct DrawOutput {
  std::vector<ImDrawVert> vertices;
  std::vector<ImDrawIdx> indices;
  std::vector<ImVec4> clips;
  std::vector<unsigned> commands;  // each command's element count and vertex offset

  bool operator==(const DrawOutput& o) const {
    return bytes(vertices) == bytes(o.vertices) && bytes(indices) == bytes(o.indices) &&
           bytes(clips) == bytes(o.clips) && commands == o.commands;
  }
  template <class T>
  static std::string bytes(const std::vector<T>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
};

// One view's inputs: its label set, map rectangle and font, and its record.
struct View {
  std::unique_ptr<PopoutWindow> window = std::make_unique<PopoutWindow>();
  TrackLabelSet set;
  ImVec2 origin{0.0f, 0.0f};
  ImVec2 size{kMap, kMap};
  ImFont* font = nullptr;  // pushed for the frame when set
  float scale = 1.0f;      // the view's interface scale
  int before = 0;          // rectangles the list holds before the labels
  bool clipped = false;    // a clip rectangle of its own around the labels

  void publish() { storeTrackLabels(*window, TrackLabelSet(set)); }
};

class LabelsReuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeHeadlessUiContext();  // with the default font
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kMap, kMap);
    ImFontConfig bigger;
    bigger.SizePixels = 19.0f;
    largeFont = io.Fonts->AddFontDefault(&bigger);
    twinFont = io.Fonts->AddFontDefault();
    buildHeadlessFonts(io.Fonts);
    assertsBefore = uiAssertFailures();
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    ImGui::DestroyContext();
  }

  // 60 labels on six anchors (so that spreading moves them), each with two
  // points and its own angle, turned and kept off their tracks. The first
  // name also holds the default font's last indexed character (U+00FF), the
  // one past it (U+0100), U+0150 and one far beyond its glyphs (U+4E2D),
  // which take the fallback advance.
  static void fill(View& v, unsigned salt) {
    v.set = TrackLabelSet{};
    for (int i = 0; i < 60; ++i) {
      TrackLabel label{};
      std::string name = (i % 2 ? "Coal loader " : "Yard ") + std::to_string(i + salt);
      if (i == 0) name += " \xC3\xBF\xC4\x80\xC5\x90\xE4\xB8\xAD";
      std::strncpy(label.name, name.c_str(), sizeof(label.name) - 1);
      label.x = 0.15f + 0.14f * static_cast<float>(i % 6) + 0.001f * static_cast<float>(i % 5);
      label.y = 0.3f + 0.07f * static_cast<float>(i % 3) + 0.001f * static_cast<float>(salt);
      label.angle = -80.0f + 7.0f * static_cast<float>(i);
      label.scale = 1.0f;
      label.firstPoint = static_cast<int32_t>(v.set.pointX.size());
      label.pointCount = 2;
      for (int p = 0; p < 2; ++p) {
        v.set.pointX.push_back(label.x + 0.02f * static_cast<float>(p + 1));
        v.set.pointY.push_back(label.y - 0.015f * static_cast<float>(p));
      }
      v.set.labels.push_back(label);
    }
    TrackLabelStyle& style = v.window->trackLabelStyle;
    atomicStore(style.avoidTrackLines, true);
    atomicStore(style.parallelToTrack, true);
    v.publish();
  }

  // The context's default font, which a view without a font of its own draws with.
  static ImFont& baseFont() { return *ImGui::GetIO().Fonts->Fonts[0]; }

  static DrawOutput frame(View& v, const std::function<void(ImDrawList*)>& draw) {
    ImGui::NewFrame();
    if (v.font) ImGui::PushFont(v.font);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (int r = 0; r < v.before; ++r) list->AddRectFilled(ImVec2(r % 97, 5), ImVec2(r % 97 + 3, 9), 0xFF808080u);
    if (v.clipped) list->PushClipRect(ImVec2(100, 120), ImVec2(700, 650));
    draw(list);
    if (v.clipped) list->PopClipRect();
    DrawOutput out;
    out.vertices.assign(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
    out.indices.assign(list->IdxBuffer.Data, list->IdxBuffer.Data + list->IdxBuffer.Size);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      out.clips.push_back(cmd.ClipRect);
      out.commands.push_back(cmd.ElemCount);
      out.commands.push_back(cmd.VtxOffset);
    }
    if (v.font) ImGui::PopFont();
    ImGui::Render();
    return out;
  }
  // again: whether the labels said they drew their last drawing again (a
  // window then shows the picture it kept of it)
  static DrawOutput reused(View& v, bool* again = nullptr) {
    return frame(v, [&](ImDrawList* l) {
      const bool drawnBefore = DrawTrackLabels(*v.window, l, v.origin, v.size, v.scale);
      if (again) *again = drawnBefore;
    });
  }
  static DrawOutput fresh(View& v) {
    return frame(v, [&](ImDrawList* l) {
      drawTrackLabelsWith(*v.window, l, v.origin, v.size, SpreadPass::Fast, kSpreadWorkCap, v.scale);
    });
  }

  ImFont* largeFont = nullptr;
  ImFont* twinFont = nullptr;  // the default font again, its own object
  int assertsBefore = 0;
};

TEST_F(LabelsReuseTest, ReusedLayoutDrawsWhatAFreshOneDrawsAfterEveryChange) {
  // Each change is made after a frame that saved the view's layout; one that
  // the reuse missed would draw the old labels, or the old labels' places.
  // The map's rotation reaches the labels only as new angles and positions
  // from the host.
  const struct {
    const char* what;
    std::function<void(View&)> change;
    bool drawsTheSame;  // as the frame before the change
    bool sameLabels = false;  // the labels' own vertices as before, elsewhere in the list
  } cases[] = {
      {"nothing", [](View&) {}, true},
      {"the same arrays sent again", [](View& v) { v.publish(); }, true},
      {"an anchor moved", [](View& v) { v.set.labels[7].x += 1.0f / kMap; v.publish(); }, false},
      {"a name changed", [](View& v) { std::strcpy(v.set.labels[3].name, "Interchange"); v.publish(); }, false},
      {"a scale changed", [](View& v) { v.set.labels[11].scale = 1.25f; v.publish(); }, false},
      {"an angle changed (the track turned)", [](View& v) { v.set.labels[5].angle += 30.0f; v.publish(); }, false},
      {"a run changed", [](View& v) { v.set.labels[20].pointCount = 1; v.publish(); }, false},
      {"a point moved", [](View& v) { v.set.pointY[9] += 3.0f / kMap; v.publish(); }, false},
      // every label the avoid pass moved moves with its track
      {"the tracks moved sideways",
       [](View& v) {
         for (float& x : v.set.pointX) x += 3.0f / kMap;
         v.publish();
       },
       false},
      {"the tracks moved up",
       [](View& v) {
         for (float& y : v.set.pointY) y += 3.0f / kMap;
         v.publish();
       },
       false},
      {"a label added",
       [](View& v) {
         v.set.labels.push_back(v.set.labels[0]);
         v.publish();
       },
       false},
      {"no labels", [](View& v) { v.set = TrackLabelSet{}; v.publish(); }, false},
      {"origin x", [](View& v) { v.origin.x = 0.5f; }, false},
      {"origin y", [](View& v) { v.origin.y = -2.0f; }, false},
      {"map width", [](View& v) { v.size.x = kMap - 1.0f; }, false},
      {"map height", [](View& v) { v.size.y = kMap * 0.75f; }, false},
      {"the view's scale (its window went to another DPI)", [](View& v) { v.scale = 1.5f; }, false},
      {"font size", [](View& v) { atomicStore(v.window->trackLabelStyle.fontSizeMax, 15.0f); }, false},
      {"spreading off", [](View& v) { atomicStore(v.window->trackLabelStyle.spreadOverlapping, false); }, false},
      {"avoiding off", [](View& v) { atomicStore(v.window->trackLabelStyle.avoidTrackLines, false); }, false},
      {"line weight", [](View& v) { atomicStore(v.window->trackLabelStyle.lineWeight, 3.0f); }, false},
      {"leader lines off", [](View& v) { atomicStore(v.window->trackLabelStyle.leaderLines, false); }, false},
      {"texts upright", [](View& v) { atomicStore(v.window->trackLabelStyle.parallelToTrack, false); }, false},
      {"hiding overlapping labels", [](View& v) { atomicStore(v.window->trackLabelStyle.hideOverlaps, true); },
       false},
      {"other primitives before the labels", [](View& v) { v.before = 7; }, false, true},
      {"a clip rectangle of their own", [](View& v) { v.clipped = true; }, false},
      // the same font rebuilt in place (its atlas built again with other
      // files or sizes): the font's address stays, what it measures changes
      // (by whole pixels: text is drawn at whole pixels)
      {"the font rebuilt: an advance", [](View&) { baseFont().IndexAdvanceX['o'] += 8.0f; }, false},
      {"the font rebuilt: its last indexed advance", [](View&) { baseFont().IndexAdvanceX[0xFF] += 8.0f; }, false},
      {"the font rebuilt: its size", [](View&) { baseFont().FontSize += 1.0f; }, false},
      {"the font rebuilt: its fallback advance", [](View&) { baseFont().FallbackAdvanceX += 8.0f; }, false},
      {"the font rebuilt: one more indexed glyph",
       [](View&) { baseFont().IndexAdvanceX.push_back(baseFont().FallbackAdvanceX + 8.0f); }, false},
  };
  ASSERT_EQ(baseFont().IndexAdvanceX.Size, 0x100) << "the default font indexes U+0000 to U+00FF";
  for (const auto& k : cases) {
    View v;
    fill(v, 0);
    const DrawOutput before = reused(v);
    ASSERT_EQ(reused(v), before) << k.what << ": an unchanged frame";
    k.change(v);
    bool again = false, againAfter = false;
    const DrawOutput after = reused(v, &again);
    EXPECT_EQ(after, fresh(v)) << k.what;
    EXPECT_EQ(after == before, k.drawsTheSame) << k.what;
    EXPECT_EQ(again, k.drawsTheSame || k.sameLabels) << k.what << ": said to be the last drawing again";
    EXPECT_EQ(reused(v, &againAfter), after) << k.what << ": the frame after";
    // (with no labels nothing is drawn, again or otherwise)
    EXPECT_EQ(againAfter, !after.vertices.empty()) << k.what << ": the frame after";
  }
}

// A window that keeps a picture of its labels' last drawing is told so and
// copies nothing; any change is drawn whole all the same.
TEST_F(LabelsReuseTest, AKeptDrawingIsNotCopiedAgainOnlySaidToBeDrawn) {
  View v;
  fill(v, 0);
  ASSERT_FALSE(reused(v).vertices.empty());
  TrackLabelView kept;
  kept.drawingKept = true;
  bool again = false;
  auto keptFrame = [&] {
    return frame(v, [&](ImDrawList* l) { again = DrawTrackLabels(*v.window, l, v.origin, v.size, v.scale, kept); });
  };
  EXPECT_TRUE(keptFrame().vertices.empty());
  EXPECT_TRUE(again);
  v.set.labels[7].x += 1.0f / kMap;
  v.publish();
  const DrawOutput changed = keptFrame();
  EXPECT_FALSE(again);
  EXPECT_EQ(changed, fresh(v));
}

TEST_F(LabelsReuseTest, AnotherFontIsAnotherLayout) {
  // The twin measures every character the layout's key hashes (the first
  // 256) as the default font does, at the same size, and one beyond them
  // wider: two fonts of one family that differ in their other scripts.
  for (ImFont* f : {&baseFont(), twinFont}) f->IndexAdvanceX.resize(0x200, f->FallbackAdvanceX);
  twinFont->IndexAdvanceX[0x150] += 8.0f;
  const struct {
    const char* what;
    ImFont* font;
  } cases[] = {{"a larger font", largeFont}, {"a font alike in its first 256 advances", twinFont}};
  for (const auto& c : cases) {
    View v;
    fill(v, 0);
    const DrawOutput before = reused(v);
    v.font = c.font;
    const DrawOutput after = reused(v);
    EXPECT_EQ(after, fresh(v)) << c.what;
    EXPECT_FALSE(after == before) << c.what;
    v.font = nullptr;
    EXPECT_EQ(reused(v), before) << c.what;
  }
}

// A view holds the set it last drew, so that no later set can be allocated
// at its address; once the host has sent another set (or none) and a frame
// has drawn, the old one is freed.
TEST_F(LabelsReuseTest, AViewLetsGoOfASetOnceItDrewTheNext) {
  const struct {
    const char* what;
    std::function<void(View&)> next;
  } cases[] = {
      {"the same labels sent again", [](View& v) { v.publish(); }},
      {"other labels", [](View& v) { v.set.labels[2].x += 0.01f; v.publish(); }},
      {"no labels", [](View& v) { v.set = TrackLabelSet{}; v.publish(); }},
  };
  for (const auto& c : cases) {
    View v;
    fill(v, 0);
    reused(v);
    const std::weak_ptr<const TrackLabelSet> drawn = currentTrackLabels(*v.window);
    c.next(v);
    EXPECT_FALSE(drawn.expired()) << c.what << ": freed under the view";
    reused(v);
    EXPECT_TRUE(drawn.expired()) << c.what;
  }
}

TEST_F(LabelsReuseTest, EachViewKeepsItsOwnLayout) {
  // a pop-out window and the overlay, drawn alternately in one UI context
  View popout, overlay;
  fill(popout, 0);
  fill(overlay, 3);
  overlay.origin = ImVec2(80.0f, 100.0f);
  overlay.size = ImVec2(720.0f, 480.0f);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(reused(popout), fresh(popout)) << round;
    EXPECT_EQ(reused(overlay), fresh(overlay)) << round;
    overlay.set.labels[round].y += 0.01f;
    overlay.publish();
  }
}

// A view drawn in turn after more and fewer other primitives, with and
// without the renderer's vertex offsets; with them, past 64 Ki vertices, in
// several commands.
TEST_F(LabelsReuseTest, ACopiedDrawingIsWhatDrawingAgainGivesWhereverTheLabelsStart) {
  for (bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "vertex offsets" : "no vertex offsets");
    ImGuiIO& io = ImGui::GetIO();
    if (offsets) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    View v;
    if (offsets) {
      v.set = makeLabelSet(LabelSetShape::Network, 2000, kMap, kMap, 7u);
      v.publish();
    } else {
      fill(v, 0);
    }
    const int before[] = {0, 3, 3, 1000, 0, 11000, 11000, 2};
    for (int b : before) {
      v.before = b;
      const DrawOutput copied = reused(v);
      EXPECT_EQ(copied, fresh(v)) << b << " rectangles before";
      if (offsets) EXPECT_GT(copied.commands.size(), 8u) << "labels drawn in one command";
    }
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  }
}

TEST_F(LabelsReuseTest, GlyphsMovedInTheAtlasOrLinesDrawnOtherwiseAreDrawnAgain) {
  View v;
  fill(v, 0);
  const DrawOutput before = reused(v);
  ImFont* base = ImGui::GetIO().Fonts->Fonts[0];
  const ImFontGlyph a = *base->FindGlyph('a');
  // the atlas built again with one more font: the base font's glyphs move
  ImFontConfig extra;
  extra.SizePixels = 31.0f;
  ImGui::GetIO().Fonts->AddFontDefault(&extra);
  buildHeadlessFonts(ImGui::GetIO().Fonts);
  ASSERT_FALSE(base->FindGlyph('a')->U0 == a.U0 && base->FindGlyph('a')->V0 == a.V0) << "nothing moved";
  const DrawOutput rebuilt = reused(v);
  EXPECT_EQ(rebuilt, fresh(v));
  EXPECT_FALSE(rebuilt == before);
  // only one glyph moved (the atlas's white pixel and line texture stay)
  ImFontGlyph& glyph = *const_cast<ImFontGlyph*>(base->FindGlyph('a'));
  glyph.U0 += 1.0f / 4096.0f;
  glyph.U1 += 1.0f / 4096.0f;
  const DrawOutput moved = reused(v);
  EXPECT_EQ(moved, fresh(v));
  EXPECT_FALSE(moved == rebuilt);

  // lines without anti-aliasing, or without the atlas's line texture
  for (int variant = 0; variant < 2; ++variant) {
    ImGuiStyle& style = ImGui::GetStyle();
    (variant == 0 ? style.AntiAliasedLines : style.AntiAliasedLinesUseTex) = false;
    const DrawOutput other = reused(v);
    EXPECT_EQ(other, fresh(v)) << variant;
    EXPECT_FALSE(other == moved) << variant;
    style.AntiAliasedLines = style.AntiAliasedLinesUseTex = true;
    EXPECT_EQ(reused(v), moved) << variant;
  }
}

}  // namespace
