// "Hide overlapping labels": the overlap of two text boxes, upright and
// turned; which labels a frame keeps (larger scale first, then the host's
// order) and that a hidden label draws neither text nor leader lines; no two
// drawn texts overlap on any of the benchmark's sets; the work cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "labels/track_label_hide.h"
#include "render/track_label_testing.h"
#include "support/drawn_text.h"
#include "support/headless_ui.h"
#include "support/label_sets.h"
#include "ui/ui_assert.h"

namespace {

constexpr float kMap = 1024.0f;
const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);

LabelTextBox upright(float cx, float cy, float hw, float hh) { return {cx, cy, hw, hh, 1.0f, 0.0f}; }
LabelTextBox turned(float cx, float cy, float hw, float hh, float degrees) {
  const float a = degrees * 0.017453292f;
  return {cx, cy, hw, hh, std::cos(a), std::sin(a)};
}

TEST(LabelTextBoxes, OverlapOnlyWhenTheyShareMoreThanAnEdge) {
  const struct {
    const char* what;
    LabelTextBox a, b;
    bool overlap;
  } cases[] = {
      {"apart", upright(0, 0, 10, 5), upright(30, 0, 10, 5), false},
      {"edges touching across", upright(0, 0, 10, 5), upright(20, 0, 10, 5), false},
      {"edges touching down", upright(0, 0, 10, 5), upright(0, 10, 10, 5), false},
      {"half a pixel across", upright(0, 0, 10, 5), upright(19.5f, 3, 10, 5), true},
      {"one inside the other", upright(0, 0, 30, 10), upright(2, 1, 4, 2), true},
      // 45 degrees: the upright bounds overlap, the corners miss
      {"turned squares corner to corner", turned(0, 0, 10, 10, 45), turned(29, 0, 10, 10, 45), false},
      {"turned squares corner into corner", turned(0, 0, 10, 10, 45), turned(28, 0, 10, 10, 45), true},
      // two long texts turned upright side by side: apart; upright they would cross
      {"turned upright side by side", turned(0, 0, 40, 6, 90), turned(14, 0, 40, 6, 90), false},
      // a quarter turn given exactly, so the edges meet exactly
      {"turned upright, edges touching", {0, 0, 40, 6, 0, 1}, {12, 0, 40, 6, 0, 1}, false},
      {"turned upright, half a pixel into each other", {0, 0, 40, 6, 0, 1}, {11.5f, 0, 40, 6, 0, 1}, true},
      {"turned across an upright one", turned(0, 0, 40, 6, 90), upright(0, 30, 40, 6), true},
      {"turned along an upright one, clear of it", turned(0, 0, 40, 6, 180), upright(0, 13, 40, 6), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textBoxesOverlap(c.a, c.b), c.overlap) << c.what;
    EXPECT_EQ(textBoxesOverlap(c.b, c.a), c.overlap) << c.what << " (the other way round)";
  }
}

TEST(LabelTextBoxes, PastTheWorkCapTheRestAreLeftOut) {
  // 100 boxes in a row, none overlapping: each costs a few units
  std::vector<LabelTextBox> boxes;
  for (int i = 0; i < 100; ++i) boxes.push_back(upright(10.0f + 20.0f * i, 50, 8, 5));
  const std::vector<uint8_t> text(boxes.size(), 1);
  const std::vector<float> scales(boxes.size(), 1.0f);
  std::vector<uint8_t> shown(boxes.size(), 9);
  hideOverlappingLabels(boxes.data(), text.data(), scales.data(), boxes.size(), 0, 0, 2000, 100, shown.data());
  for (uint8_t s : shown) ASSERT_EQ(s, 1);
  hideOverlappingLabels(boxes.data(), text.data(), scales.data(), boxes.size(), 0, 0, 2000, 100, shown.data(),
                        40);
  int kept = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    kept += shown[i];
    if (i > 0) EXPECT_LE(shown[i], shown[i - 1]) << "kept after one left out, " << i;
  }
  EXPECT_GT(kept, 3);
  EXPECT_LT(kept, 40);
}

TEST(LabelTextBoxes, BoxesThatAreNotFiniteAreLeftOutAndTextlessOnesHideNothing) {
  const LabelTextBox boxes[] = {upright(NAN, 10, 5, 5), upright(10, 10, 5, 5), upright(10, 10, 5, 5),
                                upright(12, 10, 5, 5)};
  const uint8_t text[] = {1, 0, 1, 1};
  const float scales[] = {1, 1, 1, 1};
  uint8_t shown[4] = {};
  hideOverlappingLabels(boxes, text, scales, 4, 0, 0, 100, 100, shown);
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[1], 1);  // no text: its lines are drawn, it hides nothing
  EXPECT_EQ(shown[2], 1);
  EXPECT_EQ(shown[3], 0);
}

// Finite boxes whose bounds or sizes overflow a float make a grid cell no
// finite size: the grid still has a cell.
TEST(LabelTextBoxes, BoxesTooLargeForTheGridAreStillCompared) {
  const struct {
    const char* what;
    LabelTextBox a, b;
  } cases[] = {
      {"turned, bounds beyond a float", turned(0, 0, 3e38f, 3e38f, 45), turned(1, 1, 3e38f, 3e38f, 45)},
      {"upright, sizes beyond a float together", upright(0, 0, 3e38f, 3e38f), upright(1, 1, 3e38f, 3e38f)},
  };
  for (const auto& c : cases) {
    const LabelTextBox boxes[] = {c.a, c.b};
    const uint8_t text[] = {1, 1};
    const float scales[] = {1, 1};
    uint8_t shown[2] = {};
    hideOverlappingLabels(boxes, text, scales, 2, 0, 0, 100, 100, shown);
    EXPECT_EQ(shown[0], 1) << c.what;
    EXPECT_EQ(shown[1], 0) << c.what;
  }
}

struct LabelIn {
  const char* name;
  float x, y;  // screen pixels
  float scale = 1.0f;
  float angle = 0.0f;
  std::vector<ImVec2> points = {};
};

class LabelsHideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeHeadlessUiContext();
    ImGui::GetIO().DisplaySize = ImVec2(kMap, kMap);
    assertsBefore = uiAssertFailures();
    TrackLabelStyle& style = window->trackLabelStyle;
    atomicStore(style.fontSizeMax, 13.0f);  // the default font's size: glyphs 7 by 13
    atomicStore(style.spreadOverlapping, false);
    atomicStore(style.hideOverlaps, true);
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    ImGui::DestroyContext();
  }

  void store(const std::vector<LabelIn>& labels) {
    TrackLabelSet set;
    for (const LabelIn& in : labels) {
      TrackLabel label{};
      std::strncpy(label.name, in.name, sizeof(label.name) - 1);
      label.x = in.x / kMap;
      label.y = 1.0f - in.y / kMap;
      label.scale = in.scale;
      label.angle = in.angle;
      label.firstPoint = static_cast<int32_t>(set.pointX.size());
      label.pointCount = static_cast<int32_t>(in.points.size());
      for (ImVec2 p : in.points) {
        set.pointX.push_back(p.x / kMap);
        set.pointY.push_back(1.0f - p.y / kMap);
      }
      set.labels.push_back(label);
    }
    storeTrackLabels(*window, std::move(set));
  }

  // The texts one frame draws, by their capitals (each name has one, its
  // first letter), in drawing order, and its leader-line vertices.
  std::string drawnInitials(int* leaderVertices = nullptr) {
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const int before = list->VtxBuffer.Size;
    DrawTrackLabels(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap));
    std::string initials;
    for (const DrawnGlyph& g : drawnGlyphs(*list, *ImGui::GetFont()))
      if (g.col == kWhite && g.codepoint >= 'A' && g.codepoint <= 'Z') initials += static_cast<char>(g.codepoint);
    if (leaderVertices) {
      *leaderVertices = 0;
      for (int v = before; v < list->VtxBuffer.Size; ++v) *leaderVertices += list->VtxBuffer[v].col == kLeaderDark;
    }
    ImGui::Render();
    return initials;
  }

  std::unique_ptr<PopoutWindow> window = std::make_unique<PopoutWindow>();
  int assertsBefore = 0;
};

// "Aaaa" is 28 by 13 pixels: texts 28 or more apart across, or 13 down, are clear.
TEST_F(LabelsHideTest, KeepsLargerScaleFirstThenTheHostsOrder) {
  const struct {
    const char* what;
    std::vector<LabelIn> labels;
    bool parallel;
    const char* drawn;  // initials of the texts drawn, in label order
  } cases[] = {
      {"one anchor: the first is kept", {{"Aaaa", 300, 300}, {"Bbbb", 300, 300}}, false, "A"},
      {"one anchor: the larger is kept though later", {{"Aaaa", 300, 300}, {"Bbbb", 300, 300, 1.5f}}, false, "B"},
      {"a chain: the middle one goes, the ends stay clear of each other",
       {{"Aaaa", 300, 300}, {"Bbbb", 325, 300}, {"Cccc", 350, 300}}, false, "AC"},
      {"a chain whose middle one is larger: only it stays",
       {{"Aaaa", 300, 300}, {"Bbbb", 325, 300, 1.2f}, {"Cccc", 355, 300}}, false, "B"},
      {"texts that only touch both stay", {{"Aaaa", 300, 300}, {"Bbbb", 328, 300}, {"Cccc", 300, 313}}, false,
       "ABC"},
      {"a label without text hides nothing", {{"", 300, 300}, {"Bbbb", 300, 300}}, false, "B"},
      {"upright side by side they cross", {{"Aaaa", 300, 300, 1, 90}, {"Bbbb", 314, 300, 1, 90}}, false, "A"},
      {"turned to their tracks side by side they are clear",
       {{"Aaaa", 300, 300, 1, 90}, {"Bbbb", 314, 300, 1, 90}}, true, "AB"},
  };
  for (const auto& c : cases) {
    store(c.labels);
    atomicStore(window->trackLabelStyle.parallelToTrack, c.parallel);
    EXPECT_EQ(drawnInitials(), c.drawn) << c.what;
  }
  // off: every text, as before
  atomicStore(window->trackLabelStyle.hideOverlaps, false);
  atomicStore(window->trackLabelStyle.parallelToTrack, false);
  store(cases[2].labels);
  EXPECT_EQ(drawnInitials(), "ABC");
}

TEST_F(LabelsHideTest, AHiddenLabelDrawsNoLeaderLines) {
  int lines = 0;
  store({{"Aaaa", 300, 300, 1, 0, {{300, 400}}}});
  drawnInitials(&lines);
  const int perLine = lines;
  ASSERT_GT(perLine, 0);
  store({{"Aaaa", 300, 300, 1, 0, {{300, 400}}}, {"Bbbb", 310, 302, 1, 0, {{500, 300}, {300, 200}}}});
  EXPECT_EQ(drawnInitials(&lines), "A");
  EXPECT_EQ(lines, perLine);
  atomicStore(window->trackLabelStyle.hideOverlaps, false);
  EXPECT_EQ(drawnInitials(&lines), "AB");
  EXPECT_EQ(lines, 3 * perLine);
}

// Every set of the label benchmark, at both scales, upright and turned:
// among the texts a frame draws, none overlaps another, and every label left
// out overlaps one that is drawn.
TEST_F(LabelsHideTest, NoDrawnTextOverlapsAnotherOnAnyBenchmarkSet) {
  atomicStore(window->trackLabelStyle.spreadOverlapping, true);
  atomicStore(window->trackLabelStyle.fontSizeMax, 14.0f);
  const LabelSetShape shapes[] = {LabelSetShape::Spread, LabelSetShape::Clustered, LabelSetShape::Pile,
                                  LabelSetShape::Network};
  for (LabelSetShape shape : shapes) {
    for (int n : {50, 300, 2000}) {
      for (int variant = 0; variant < 3; ++variant) {
        const bool parallel = variant == 1;
        const float scale = variant == 2 ? 2.0f : 1.0f;
        SCOPED_TRACE(::testing::Message() << labelSetName(shape) << " n=" << n << (parallel ? " turned" : "")
                                          << " at scale " << scale);
        const ImVec2 size(792.0f * scale, 573.0f * scale);
        storeTrackLabels(*window, makeLabelSet(shape, n, size.x, size.y, 1000u + static_cast<unsigned>(n)));
        atomicStore(window->trackLabelStyle.parallelToTrack, parallel);
        atomicStore(window->trackLabelStyle.hideOverlaps, false);
        ImGui::NewFrame();
        const std::vector<LabelTextBox> all = drawnTrackLabelTexts(*window, ImVec2(0, 0), size, scale);
        atomicStore(window->trackLabelStyle.hideOverlaps, true);
        const std::vector<LabelTextBox> kept = drawnTrackLabelTexts(*window, ImVec2(0, 0), size, scale);
        ImGui::Render();
        ASSERT_EQ(all.size(), static_cast<size_t>(n));
        ASSERT_FALSE(kept.empty());
        size_t overlapping = 0;
        for (size_t i = 0; i < kept.size(); ++i)
          for (size_t k = i + 1; k < kept.size(); ++k) overlapping += textBoxesOverlap(kept[i], kept[k]);
        EXPECT_EQ(overlapping, 0u);
        // kept boxes are a subset of all, in order: the others are the hidden ones
        size_t next = 0, needless = 0;
        for (const LabelTextBox& b : all) {
          if (next < kept.size() && std::memcmp(&b, &kept[next], sizeof b) == 0) {
            ++next;
            continue;
          }
          bool overlapsKept = false;
          for (const LabelTextBox& k : kept) overlapsKept = overlapsKept || textBoxesOverlap(b, k);
          needless += !overlapsKept;
        }
        EXPECT_EQ(next, kept.size());
        EXPECT_EQ(needless, 0u) << "labels left out that overlap no drawn one";
      }
    }
  }
}

}  // namespace
