// Track label layout and drawing: hand-worked layouts (ties of the spreading
// and avoid passes, tether, anchors off the map) through the frame's layout
// and through the layout alone from text sizes, and the draw list's strokes,
// outline copies and order; turned texts at the map's edges and font sizes
// that draw no text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "labels/track_label_layout.h"
#include "render/track_label_testing.h"
#include "support/drawn_text.h"
#include "support/headless_ui.h"
#include "ui/ui_assert.h"

namespace {

// 1024 pixels: fractions k / 1024 land on exact pixels.
constexpr float kMap = 1024.0f;
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
const ImU32 kOutline = IM_COL32(0, 0, 0, 220);
const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kLeaderLight = IM_COL32(255, 255, 255, 220);
constexpr SpreadPass kPasses[] = {SpreadPass::Reference, SpreadPass::Fast};

struct Pt {
  float x, y;  // screen pixels
};

struct LabelIn {
  const char* name;
  Pt anchor;
  std::vector<Pt> points = {};
  float angle = 0.0f;
  float scale = 1.0f;
};

class LabelsDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeHeadlessUiContext();
    ImGui::GetIO().DisplaySize = ImVec2(kMap, kMap);
    assertsBefore = uiAssertFailures();
    window = std::make_unique<PopoutWindow>();
    // the default font's own size: every glyph 7 pixels wide, a line 13 high
    atomicStore(window->trackLabelStyle.fontSizeMax, 13.0f);
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    ImGui::DestroyContext();
  }

  void add(const LabelIn& in) {
    TrackLabel label{};
    std::strncpy(label.name, in.name, sizeof(label.name) - 1);
    label.x = (in.anchor.x - origin.x) / size.x;
    label.y = 1.0f - (in.anchor.y - origin.y) / size.y;
    label.angle = in.angle;
    label.scale = in.scale;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = static_cast<int32_t>(in.points.size());
    for (Pt p : in.points) {
      set.pointX.push_back((p.x - origin.x) / size.x);
      set.pointY.push_back(1.0f - (p.y - origin.y) / size.y);
    }
    set.labels.push_back(label);
  }
  void clear() { set = TrackLabelSet{}; }
  void store() { storeTrackLabels(*window, TrackLabelSet(set)); }

  // Final label centres, as a frame lays them out.
  std::vector<Pt> layout(SpreadPass pass = SpreadPass::Fast) {
    store();
    ImGui::NewFrame();
    const std::vector<ImVec2> c = layOutTrackLabels(*window, origin, size, pass, scale, view);
    ImGui::Render();
    std::vector<Pt> out;
    for (ImVec2 p : c) out.push_back({p.x, p.y});
    return out;
  }

  std::vector<ImDrawVert> draw(SpreadPass pass = SpreadPass::Fast) {
    store();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const int before = list->VtxBuffer.Size;
    if (pass == SpreadPass::Fast) {
      DrawTrackLabels(*window, list, origin, size, scale, view);
    } else {
      drawTrackLabelsWith(*window, list, origin, size, pass, kSpreadWorkCap, scale);
    }
    std::vector<ImDrawVert> out(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
    lastGlyphs = drawnGlyphs(*list, font());
    ImGui::Render();
    return out;
  }

  static ImFont& font() { return *ImGui::GetIO().Fonts->Fonts[0]; }
  static ImVec2 textSize(const char* name, float fontSize = 13.0f) {
    return font().CalcTextSizeA(fontSize, FLT_MAX, 0.0f, name);
  }

  static int countColour(const std::vector<ImDrawVert>& v, ImU32 col) {
    int n = 0;
    for (const ImDrawVert& vert : v) n += vert.col == col;
    return n;
  }

  std::unique_ptr<PopoutWindow> window;
  TrackLabelSet set;
  ImVec2 origin{0.0f, 0.0f}, size{kMap, kMap};
  float scale = 1.0f;  // the view's interface scale
  TrackLabelView view;  // the whole map, unclipped, at full alpha
  std::vector<DrawnGlyph> lastGlyphs;
  int assertsBefore = 0;
};

TEST_F(LabelsDrawTest, TheDefaultFontHasTheMetricsTheCasesAreWorkedFor) {
  for (const char* name : {"A", "AB", "Yard", "Coal loader"}) {
    const ImVec2 s = textSize(name);
    EXPECT_EQ(s.x, 7.0f * std::strlen(name)) << name;
    EXPECT_EQ(s.y, 13.0f) << name;
  }
  EXPECT_EQ(textSize("").x, 0.0f);
  EXPECT_EQ(textSize("Coal loader", 130.0f).x, 770.0f);
}

// Boxes are the text with 3 pixels of padding: "A" is 6.5 by 9.5 on either
// side of its centre, "AB" 10 by 9.5, "Yard" 17 by 9.5, "Coal loader" 41.5
// by 9.5 (at 130 pixels 388 by 68). A pair overlapping by ox across and oy
// down is pushed apart by 0.55 times the smaller one, along its axis, each
// box away from the other; a tie goes vertical, equal x or y pushes the first
// box right or down. The avoid pass puts a "Yard" 9.5 + 2 pixels from the
// line through its nearest point, on its side of it (+n, downwards at angle
// 0, when on it). No centre ends more than 60 pixels from its anchor.
struct LayoutCase {
  const char* what;
  bool spread, avoid;
  std::vector<LabelIn> labels;
  std::vector<Pt> centres;
  ImVec2 origin = ImVec2(0, 0), size = ImVec2(kMap, kMap);
};

const LayoutCase kLayoutCases[] = {
    {"a lone label stays on its anchor", true, true, {{"Yard", {100, 900}}}, {{100, 900}}},
    {"equal labels on one anchor: the first below by 1.1 hh, the second above", true, false,
     {{"Coal loader", {500, 500}}, {"Coal loader", {500, 500}}}, {{500, 510.45f}, {500, 489.55f}}},
    {"padded boxes that only touch stay", true, false,
     {{"AB", {300, 300}}, {"AB", {320, 300}}, {"AB", {300, 319}}, {"AB", {320, 319}}},
     {{300, 300}, {320, 300}, {300, 319}, {320, 319}}},
    {"overlap equal across and down (16): vertical, the lower one down", true, false,
     {{"AB", {300, 300}}, {"AB", {304, 303}}}, {{300, 291.2f}, {304, 311.8f}}},
    {"overlap smaller across (15) than down (16): horizontal", true, false,
     {{"AB", {300, 300}}, {"AB", {305, 303}}}, {{291.75f, 300}, {313.25f, 303}}},
    {"equal x, horizontal (13 across, 16 down): the first to the right", true, false,
     {{"A", {300, 300}}, {"A", {300, 303}}}, {{307.15f, 300}, {292.85f, 303}}},
    {"equal y, vertical (30 across, 19 down): the first down", true, false,
     {{"Yard", {300, 300}}, {"Yard", {304, 300}}}, {{300, 310.45f}, {304, 289.55f}}},
    {"an empty name is zero wide and a line high: it parts sideways, first to the right", true, false,
     {{"", {500, 500}}, {"AB", {500, 500}}}, {{507.15f, 500}, {492.85f, 500}}},
    {"pushed 74.8 pixels apart, both are pulled back to 60", true, false,
     {{"Coal loader", {500, 500}, {}, 0.0f, 10.0f}, {"Coal loader", {500, 500}, {}, 0.0f, 10.0f}},
     {{500, 560}, {500, 440}}},
    {"avoid: on the line at angle 0, down to the clearance", false, true,
     {{"Yard", {400, 400}, {{440, 400}}, 0.0f}}, {{400, 411.5f}}},
    {"avoid: on the line at angle 90, left to the clearance", false, true,
     {{"Yard", {400, 400}, {{400, 440}}, 90.0f}}, {{388.5f, 400}}},
    {"avoid: a line 5 pixels below pushes it up to the clearance", false, true,
     {{"Yard", {400, 400}, {{370, 405}, {430, 450}}, 0.0f}}, {{400, 393.5f}}},
    {"avoid: the nearer of two points decides", false, true,
     {{"Yard", {400, 400}, {{430, 350}, {370, 404}}, 0.0f}}, {{400, 392.5f}}},
    {"avoid: already clear of its line, it stays", false, true,
     {{"Yard", {400, 400}, {{400, 440}}, 0.0f}}, {{400, 400}}},
    {"avoid: two points as near, the first (below) decides: up", false, true,
     {{"Yard", {400, 400}, {{420, 405}, {380, 395}}, 0.0f}}, {{400, 393.5f}}},
    {"avoid: two points as near, the first (above) decides: down", false, true,
     {{"Yard", {400, 400}, {{380, 395}, {420, 405}}, 0.0f}}, {{400, 406.5f}}},
    {"avoid: at angle -30 the normal is (0.5, 0.866); 3 pixels on its side, out to 11.5", false, true,
     {{"Yard", {400, 400}, {{398.5f, 397.40192f}}, -30.0f}}, {{404.25f, 407.36121f}}},
    {"anchors off the map area are laid out at their screen points", true, true,
     {{"AB", {100, 90}}, {"AB", {800, 600}}}, {{100, 90}, {800, 600}},
     ImVec2(200, 150), ImVec2(400, 300)},
};

TEST_F(LabelsDrawTest, HandWorkedLayouts) {
  for (const LayoutCase& c : kLayoutCases) {
    for (SpreadPass pass : kPasses) {
      SCOPED_TRACE(::testing::Message() << c.what << (pass == SpreadPass::Fast ? " (fast pass)" : ""));
      origin = c.origin;
      size = c.size;
      clear();
      for (const LabelIn& l : c.labels) add(l);
      atomicStore(window->trackLabelStyle.spreadOverlapping, c.spread);
      atomicStore(window->trackLabelStyle.avoidTrackLines, c.avoid);
      const std::vector<Pt> got = layout(pass);
      ASSERT_EQ(got.size(), c.centres.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, c.centres[i].x, 1e-3f) << "label " << i;
        EXPECT_NEAR(got[i].y, c.centres[i].y, 1e-3f) << "label " << i;
      }
    }
  }
}

// The same cases through the layout alone, from text sizes given by hand
// (7 pixels a character, 13 high, times the label's scale: the default
// font's, checked above), with no UI frame: the hand-worked centres, and
// bit for bit those of the frame's layout, which measures with the font.
TEST_F(LabelsDrawTest, HandWorkedLayoutsFromTextSizesAlone) {
  for (const LayoutCase& c : kLayoutCases) {
    for (SpreadPass pass : kPasses) {
      SCOPED_TRACE(::testing::Message() << c.what << (pass == SpreadPass::Fast ? " (fast pass)" : ""));
      origin = c.origin;
      size = c.size;
      clear();
      std::vector<float> textSizes;
      for (const LabelIn& l : c.labels) {
        add(l);
        textSizes.push_back(7.0f * static_cast<float>(std::strlen(l.name)) * l.scale);
        textSizes.push_back(13.0f * l.scale);
      }
      TrackLabelLayoutInputs in;
      in.originX = origin.x;
      in.originY = origin.y;
      in.width = size.x;
      in.height = size.y;
      in.fontSizeMax = 13.0f;
      in.spread = c.spread;
      in.avoid = c.avoid;
      TrackLabelPlacement placed;
      placeTrackLabels(set, textSizes.data(), in, pass, kSpreadWorkCap, placed);
      ASSERT_EQ(placed.centres.size(), 2 * c.centres.size());
      EXPECT_EQ(placed.textSizes, textSizes);
      EXPECT_TRUE(placed.shown.empty()) << "hiding is off";
      atomicStore(window->trackLabelStyle.spreadOverlapping, c.spread);
      atomicStore(window->trackLabelStyle.avoidTrackLines, c.avoid);
      const std::vector<Pt> framed = layout(pass);
      ASSERT_EQ(framed.size(), c.centres.size());
      for (size_t i = 0; i < c.centres.size(); ++i) {
        const float x = placed.centres[2 * i], y = placed.centres[2 * i + 1];
        EXPECT_NEAR(x, c.centres[i].x, 1e-3f) << "label " << i;
        EXPECT_NEAR(y, c.centres[i].y, 1e-3f) << "label " << i;
        EXPECT_EQ(std::memcmp(&x, &framed[i].x, sizeof x), 0) << "label " << i;
        EXPECT_EQ(std::memcmp(&y, &framed[i].y, sizeof y), 0) << "label " << i;
      }
    }
  }
}

// Leader strokes without anti-aliasing: four vertices each, both ends pushed
// out by half the width; a line runs through pixel centres.
TEST_F(LabelsDrawTest, LeaderLinesAreADarkWideStrokeUnderALightOne) {
  struct Stroke {
    ImU32 col;
    Pt from, to;
    float width;
  };
  for (float weight : {1.5f, 4.0f}) {
    atomicStore(window->trackLabelStyle.lineWeight, weight);
    clear();
    add({"Yard", {500, 500}, {{500, 700}}});
    std::vector<ImDrawVert> v = [&] {
      ImGui::GetStyle().AntiAliasedLines = false;
      return draw();
    }();
    std::vector<Stroke> strokes;
    for (size_t i = 0; i + 3 < v.size() && v[i].col != kOutline && v[i].col != kWhite; i += 4) {
      const ImVec2 a = v[i].pos, b = v[i + 1].pos, c = v[i + 2].pos, d = v[i + 3].pos;
      strokes.push_back({v[i].col, {(a.x + d.x) / 2 - 0.5f, (a.y + d.y) / 2 - 0.5f},
                         {(b.x + c.x) / 2 - 0.5f, (b.y + c.y) / 2 - 0.5f}, std::hypot(a.x - d.x, a.y - d.y)});
    }
    ASSERT_EQ(strokes.size(), 2u) << weight;
    const ImU32 colours[] = {kLeaderDark, kLeaderLight};
    const float widths[] = {weight + 1.5f, weight};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(strokes[k].col, colours[k]) << weight;
      EXPECT_NEAR(strokes[k].width, widths[k], 1e-2f) << weight;
      EXPECT_NEAR(strokes[k].from.x, 500, 1e-3f);
      EXPECT_NEAR(strokes[k].from.y, 500, 1e-3f);
      EXPECT_NEAR(strokes[k].to.x, 500, 1e-3f);
      EXPECT_NEAR(strokes[k].to.y, 700, 1e-3f);
    }
  }
}

// The text's corner is the centre less half the text, on whole pixels; four
// dark copies one pixel left, right, up and down come first, then the text.
TEST_F(LabelsDrawTest, TextSitsOnItsCentreOverFourOutlineCopies) {
  struct Case {
    const char* what;
    ImVec2 origin, size;
    LabelIn label;
    Pt corner;
  };
  const Case cases[] = {
      {"on the map", ImVec2(0, 0), ImVec2(kMap, kMap), {"AB", {500, 500}}, {493, 493}},
      {"anchor left of and above the map", ImVec2(200, 150), ImVec2(400, 300), {"AB", {100, 90}}, {93, 83}},
      {"anchor right of and below the map", ImVec2(200, 150), ImVec2(400, 300), {"AB", {800, 600}}, {793, 593}},
  };
  const Pt offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    origin = c.origin;
    size = c.size;
    clear();
    add(c.label);
    draw();
    ASSERT_EQ(lastGlyphs.size(), 10u);  // five copies of two glyphs
    for (int copy = 0; copy < 5; ++copy) {
      const DrawnGlyph& a = lastGlyphs[2 * copy];
      const DrawnGlyph& b = lastGlyphs[2 * copy + 1];
      EXPECT_EQ(a.codepoint, unsigned('A'));
      EXPECT_EQ(b.codepoint, unsigned('B'));
      EXPECT_EQ(a.col, copy < 4 ? kOutline : kWhite) << "copy " << copy;
      EXPECT_EQ(b.col, a.col);
      EXPECT_NEAR(a.penX, c.corner.x + offsets[copy].x, 1e-3f) << "copy " << copy;
      EXPECT_NEAR(a.penY, c.corner.y + offsets[copy].y, 1e-3f) << "copy " << copy;
    }
  }
}

// A view at twice the scale on a map twice as large: every hand-worked
// layout twice as large (padding, clearance, tether and text all double, so
// the same fractions give the same picture), strokes twice as wide, outline
// copies two pixels off and texts twice as high.
TEST_F(LabelsDrawTest, AtTwiceTheScaleEverythingIsTwiceAsLarge) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.what);
    std::vector<Pt> at[2];
    for (int k = 0; k < 2; ++k) {
      const float f = k == 0 ? 1.0f : 2.0f;
      scale = f;
      origin = ImVec2(c.origin.x * f, c.origin.y * f);
      size = ImVec2(c.size.x * f, c.size.y * f);
      clear();
      for (LabelIn l : c.labels) {
        l.anchor = {l.anchor.x * f, l.anchor.y * f};
        for (Pt& p : l.points) p = {p.x * f, p.y * f};
        add(l);
      }
      atomicStore(window->trackLabelStyle.spreadOverlapping, c.spread);
      atomicStore(window->trackLabelStyle.avoidTrackLines, c.avoid);
      at[k] = layout();
    }
    ASSERT_EQ(at[1].size(), at[0].size());
    for (size_t i = 0; i < at[0].size(); ++i) {
      EXPECT_FLOAT_EQ(at[1][i].x, 2.0f * at[0][i].x) << "label " << i;
      EXPECT_FLOAT_EQ(at[1][i].y, 2.0f * at[0][i].y) << "label " << i;
    }
  }

  scale = 2.0f;
  origin = ImVec2(0, 0);
  size = ImVec2(kMap, kMap);
  atomicStore(window->trackLabelStyle.lineWeight, 1.5f);
  clear();
  add({"AB", {500, 500}, {{500, 700}}});
  ImGui::GetStyle().AntiAliasedLines = false;
  const std::vector<ImDrawVert> v = draw();
  ImGui::GetStyle().AntiAliasedLines = true;
  ASSERT_GE(v.size(), 8u);
  EXPECT_EQ(v[0].col, kLeaderDark);
  EXPECT_NEAR(std::hypot(v[0].pos.x - v[3].pos.x, v[0].pos.y - v[3].pos.y), 6.0f, 1e-2f);
  EXPECT_EQ(v[4].col, kLeaderLight);
  EXPECT_NEAR(std::hypot(v[4].pos.x - v[7].pos.x, v[4].pos.y - v[7].pos.y), 3.0f, 1e-2f);
  ASSERT_EQ(lastGlyphs.size(), 10u);
  const Pt corner = {500 - 14, 500 - 13};  // "AB" at 26 pixels: 28 by 26
  const Pt offsets[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {0, 0}};
  for (int copy = 0; copy < 5; ++copy) {
    const DrawnGlyph& a = lastGlyphs[2 * copy];
    EXPECT_EQ(a.height, 26.0f) << "copy " << copy;
    EXPECT_NEAR(a.penX, corner.x + offsets[copy].x, 1e-3f) << "copy " << copy;
    EXPECT_NEAR(a.penY, corner.y + offsets[copy].y, 1e-3f) << "copy " << copy;
  }
}

TEST_F(LabelsDrawTest, LeaderLinesShorterThanTenPixelsAreSkipped) {
  add({"Yard", {600, 600}, {{610, 600}}});
  const int perLine = countColour(draw(), kLeaderDark);
  ASSERT_GT(perLine, 0);
  EXPECT_EQ(countColour(draw(), kLeaderLight), perLine);
  struct Case {
    const char* what;
    std::vector<Pt> points;
    int lines;
  };
  const Case cases[] = {
      {"9.9 px", {{609.9f, 600}}, 0},
      {"exactly 10 px", {{600, 610}}, 1},
      {"9 px and 30 px", {{600, 591}, {630, 600}}, 1},
      {"no points", {}, 0},
  };
  for (const Case& k : cases) {
    clear();
    add({"Yard", {600, 600}, k.points});
    const auto v = draw();
    EXPECT_EQ(countColour(v, kLeaderDark), k.lines * perLine) << k.what;
    EXPECT_EQ(countColour(v, kLeaderLight), k.lines * perLine) << k.what;
  }
  atomicStore(window->trackLabelStyle.leaderLines, false);
  EXPECT_EQ(countColour(draw(), kLeaderDark), 0);
}

TEST_F(LabelsDrawTest, AllLeaderLinesComeBeforeAnyText) {
  add({"Yard", {200, 200}, {{200, 300}}});
  add({"Depot", {700, 700}, {{800, 700}}});
  const auto v = draw();
  size_t lastLine = 0, firstText = v.size();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].col == kLeaderDark || v[i].col == kLeaderLight) lastLine = i;
    if ((v[i].col == kOutline || v[i].col == kWhite) && firstText == v.size()) firstText = i;
  }
  EXPECT_LT(lastLine, firstText);
  EXPECT_EQ(countColour(v, kOutline), 4 * countColour(v, kWhite));
}

TEST_F(LabelsDrawTest, ParallelToTrackTurnsTextAboutItsCentre) {
  const Pt c{512, 400};
  for (float angle : {0.0f, 90.0f, -30.0f}) {
    clear();
    add({"Interchange", c, {}, angle});
    atomicStore(window->trackLabelStyle.parallelToTrack, false);
    const auto upright = draw();
    atomicStore(window->trackLabelStyle.parallelToTrack, true);
    const auto turned = draw();
    ASSERT_EQ(upright.size(), turned.size());
    const float t = angle * 0.017453292f;
    for (size_t i = 0; i < upright.size(); ++i) {
      const float x = upright[i].pos.x - c.x, y = upright[i].pos.y - c.y;
      EXPECT_NEAR(turned[i].pos.x, c.x + std::cos(t) * x - std::sin(t) * y, 1e-3f) << angle;
      EXPECT_NEAR(turned[i].pos.y, c.y + std::sin(t) * x + std::cos(t) * y, 1e-3f) << angle;
      EXPECT_EQ(turned[i].uv.x, upright[i].uv.x);
      EXPECT_EQ(turned[i].uv.y, upright[i].uv.y);
      EXPECT_EQ(turned[i].col, upright[i].col);
    }
    if (angle == 90.0f) {
      // clockwise: the text now reads from top to bottom, glyph tops to the right
      std::vector<const ImDrawVert*> white;
      for (const ImDrawVert& v : turned) {
        if (v.col == kWhite) white.push_back(&v);
      }
      ASSERT_GE(white.size(), 8u);
      EXPECT_LT(white.front()->pos.y, white.back()->pos.y - 40.0f);
      EXPECT_NEAR(white.front()->pos.x, white.back()->pos.x, 14.0f);
    }
  }
}

TEST_F(LabelsDrawTest, DisabledLabelsDrawNothingAndTakeNoLock) {
  add({"Yard", {300, 300}, {{300, 400}}});
  store();
  atomicStore(window->trackLabelsEnabled, false);
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const int before = list->VtxBuffer.Size;
  {
    std::unique_lock<std::mutex> held(window->trackLabelsMutex);
    auto done = std::async(std::launch::async,
                           [&] { DrawTrackLabels(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap)); });
    const bool finished = done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    held.unlock();  // lets a wrongly waiting call finish either way
    done.wait();
    EXPECT_TRUE(finished) << "waited for the label lock while disabled";
  }
  EXPECT_EQ(list->VtxBuffer.Size, before);
  ImGui::Render();
  atomicStore(window->trackLabelsEnabled, true);
  EXPECT_FALSE(draw().empty());  // the set was kept
}

TEST_F(LabelsDrawTest, NothingToDrawWithoutLabels) {
  EXPECT_TRUE(draw().empty());
  add({"Yard", {300, 300}});
  store();
  DrawTrackLabels(*window, nullptr, ImVec2(0, 0), ImVec2(kMap, kMap));  // no list: nothing happens
}

TEST_F(LabelsDrawTest, RunsOutsideTheStoredPointsAreClipped) {
  // three points stored; runs that reach before, past or far past them
  add({"Yard", {500, 500}, {{500, 600}, {600, 500}, {400, 500}}});
  const int perLine = countColour(draw(), kLeaderDark) / 3;
  ASSERT_GT(perLine, 0);
  struct Case {
    const char* what;
    int32_t first, count;
    int lines;
  };
  const Case cases[] = {
      {"starts before the arrays", -2, 3, 1},
      {"reaches past the end", 1, 10, 2},
      {"sum overflows 32 bits", 2, INT_MAX, 1},
      {"negative count", 1, -5, 0},
      {"starts past the end", 7, 2, 0},
  };
  atomicStore(window->trackLabelStyle.avoidTrackLines, true);
  for (const Case& k : cases) {
    set.labels[0].firstPoint = k.first;
    set.labels[0].pointCount = k.count;
    EXPECT_EQ(countColour(draw(), kLeaderDark), k.lines * perLine) << k.what;
  }
  // point arrays of different lengths: only the common part is read
  set.pointY.pop_back();
  set.labels[0].firstPoint = 0;
  set.labels[0].pointCount = 3;
  EXPECT_EQ(countColour(draw(), kLeaderDark), 2 * perLine);
}

// Every glyph quad (four vertices, as the UI library emits them) of `all`
// with a corner inside the map once turned by `angle` about c must be among
// the vertices of `drawn`: same texture corner, turned position.
int missingTurnedGlyphs(const std::vector<ImDrawVert>& all, const std::vector<ImDrawVert>& drawn, Pt c,
                        float angle, int* visible) {
  const float t = angle * 0.017453292f, cs = std::cos(t), sn = std::sin(t);
  auto turn = [&](ImVec2 p) {
    const float x = p.x - c.x, y = p.y - c.y;
    return ImVec2(c.x + cs * x - sn * y, c.y + sn * x + cs * y);
  };
  int missing = 0;
  *visible = 0;
  for (size_t q = 0; q + 4 <= all.size(); q += 4) {
    bool inside = false;
    for (size_t v = q; v < q + 4; ++v) {
      const ImVec2 p = turn(all[v].pos);
      inside |= p.x > 0.0f && p.y > 0.0f && p.x < kMap && p.y < kMap;
    }
    if (!inside) continue;
    ++*visible;
    for (size_t v = q; v < q + 4; ++v) {
      const ImVec2 p = turn(all[v].pos);
      const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const ImDrawVert& d) {
        return d.uv.x == all[v].uv.x && d.uv.y == all[v].uv.y && d.col == all[v].col &&
               std::fabs(d.pos.x - p.x) < 1e-3f && std::fabs(d.pos.y - p.y) < 1e-3f;
      });
      if (!found) {
        ++missing;
        break;
      }
    }
  }
  return missing;
}

TEST_F(LabelsDrawTest, TurnedLabelsNearTheEdgesKeepEveryGlyphInsideTheMap) {
  const struct {
    const char* what;
    Pt anchor;
    float angle;
  } cases[] = {
      {"right edge, turned upright", {0.98f * kMap, 500}, 90.0f},
      {"left edge, turned the other way", {0.02f * kMap, 500}, -90.0f},
      {"top edge, slanted", {500, 3}, 30.0f},
      {"bottom-right corner, diagonal", {kMap - 12, kMap - 12}, 45.0f},
  };
  for (const auto& k : cases) {
    clear();
    add({"Interchange sidings", k.anchor, {}, k.angle});
    // every glyph, laid out upright with nothing clipped
    atomicStore(window->trackLabelStyle.parallelToTrack, false);
    store();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->PushClipRect(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f), false);
    DrawTrackLabels(*window, list, origin, size);
    const std::vector<ImDrawVert> all(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
    list->PopClipRect();
    ImGui::Render();

    atomicStore(window->trackLabelStyle.parallelToTrack, true);
    ImGui::NewFrame();
    list = ImGui::GetForegroundDrawList();
    const int commands = list->CmdBuffer.Size;
    DrawTrackLabels(*window, list, origin, size);
    const std::vector<ImDrawVert> turned(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
    // the turned text stays in the map's draw command, under the map's clip
    EXPECT_EQ(list->CmdBuffer.Size, commands) << k.what;
    const ImVec4 clip = list->CmdBuffer.back().ClipRect;
    EXPECT_EQ(clip.x, 0.0f);
    EXPECT_EQ(clip.z, kMap);
    ImGui::Render();

    int visible = 0;
    EXPECT_EQ(missingTurnedGlyphs(all, turned, k.anchor, k.angle, &visible), 0) << k.what;
    EXPECT_GT(visible, 10) << k.what;
  }
}

// A record whose name fills its 64 bytes without a NUL (the parser always
// ends one; a broken record might not) is read to its last byte, not into
// the numbers after it.
TEST_F(LabelsDrawTest, ANameWithoutItsNulEndsWithItsLastByte) {
  add({"", {500, 300}});
  std::memset(set.labels[0].name, 'M', sizeof set.labels[0].name);
  set.labels[0].x = 0.4321f;  // bytes 36 3C DD 3E: "6<" and more, were they read
  draw();
  ASSERT_EQ(lastGlyphs.size(), 5 * sizeof set.labels[0].name);  // five copies
  for (const DrawnGlyph& g : lastGlyphs) EXPECT_EQ(g.codepoint, unsigned('M'));
}

TEST_F(LabelsDrawTest, NoTextForAFontSizeOfZeroOrLessOrNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    float fontSizeMax;
    float secondScale;
    bool depot, mill;  // which texts are drawn
  } cases[] = {
      {"both drawn", 13.0f, 1.0f, true, true},
      {"fontSizeMax 0", 0.0f, 1.0f, false, false},
      {"scale 0", 13.0f, 0.0f, true, false},
      {"negative size", -13.0f, 1.0f, false, false},
      {"negative scale", 13.0f, -1.0f, true, false},
      {"NaN size", std::numeric_limits<float>::quiet_NaN(), 1.0f, false, false},
      {"infinite size", inf, 1.0f, false, false},
      {"infinite scale", 13.0f, inf, true, false},
  };
  int leaderVertices = -1;  // of both labels' leader lines, from the first case
  for (const auto& k : cases) {
    clear();
    add({"Depot", {200, 200}, {{200, 400}}});
    add({"Mill", {700, 700}, {{700, 500}}, 0.0f, k.secondScale});
    atomicStore(window->trackLabelStyle.fontSizeMax, k.fontSizeMax);
    const auto v = draw();
    bool depot = false, mill = false;
    for (const DrawnGlyph& g : lastGlyphs) {
      depot |= g.codepoint == unsigned('D');
      mill |= g.codepoint == unsigned('M');
    }
    EXPECT_EQ(depot, k.depot) << k.what;
    EXPECT_EQ(mill, k.mill) << k.what;
    EXPECT_EQ(countColour(v, kOutline), 4 * countColour(v, kWhite)) << k.what;
    // the labels are still there: at size 0 both leader lines are drawn
    if (leaderVertices < 0) leaderVertices = countColour(v, kLeaderDark);
    if (k.fontSizeMax == 0.0f) EXPECT_EQ(countColour(v, kLeaderDark), leaderVertices) << k.what;
  }
}

}  // namespace

// A view's area (the map above its toolbar strip): after the layout, a label
// whose box crosses the area's edge ends just inside it, turned boxes by
// their upright bounds; one wholly inside or wholly outside stays. Labels
// and lines are clipped to the area, and a new area lays out afresh.
TEST_F(LabelsDrawTest, LabelsCrossingTheViewsAreaAreMovedJustInsideAndClippedToIt) {
  // "AB": 14 by 13, a box 10 by 9.5 pixels each side of its centre;
  // "Coal loader": 77 by 13, 41.5 by 9.5
  struct Case {
    const char* what;
    LabelIn label;
    bool parallel;
    Pt centre;
  };
  const Case cases[] = {
      {"across the right edge", {"AB", {1020, 500}}, false, {1014, 500}},
      {"across the left edge", {"AB", {3, 500}}, false, {10, 500}},
      {"across the top edge", {"AB", {500, 2}}, false, {500, 9.5f}},
      {"across the strip's edge", {"AB", {500, 995}}, false, {500, 990.5f}},
      {"across a corner", {"AB", {1022, 998}}, false, {1014, 990.5f}},
      {"inside", {"AB", {500, 500}}, false, {500, 500}},
      {"wholly below the area, behind the strip", {"AB", {500, 1012}}, false, {500, 1012}},
      {"wholly left of the map", {"AB", {-30, 500}}, false, {-30, 500}},
      {"turned upright at the right edge", {"Coal loader", {1018, 500}, {}, 90.0f}, true, {1014.5f, 500}},
      {"upright there, laid out upright", {"Coal loader", {1018, 500}, {}, 90.0f}, false, {982.5f, 500}},
  };
  view = labelsAboveStrip(origin, size, 24.0f);
  ASSERT_EQ(view.areaMax.y, 1000.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    add(c.label);
    atomicStore(window->trackLabelStyle.parallelToTrack, c.parallel);
    for (SpreadPass pass : kPasses) {
      const std::vector<Pt> got = layout(pass);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_FLOAT_EQ(got[0].x, c.centre.x);
      EXPECT_FLOAT_EQ(got[0].y, c.centre.y);
    }
    // the frame's own layout draws it there, clipped to the area
    draw();
    if (c.centre.x > 0 && c.centre.y < 1000) {
      ASSERT_FALSE(lastGlyphs.empty());
      const ImVec2 t = textSize(c.label.name);
      if (!c.parallel)  // the fill, the last of five copies
        EXPECT_NEAR(lastGlyphs[(lastGlyphs.size() / 5) * 4].penX, c.centre.x - t.x / 2, 1e-3f);
    }
  }

  // the labels' commands carry the area as their clip rectangle
  clear();
  add({"AB", {500, 500}, {{500, 700}}});
  store();
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  DrawTrackLabels(*window, list, origin, size, scale, view);
  bool clipped = false;
  for (const ImDrawCmd& cmd : list->CmdBuffer)
    if (cmd.ElemCount > 0) {
      EXPECT_EQ(cmd.ClipRect.w, 1000.0f);
      clipped = cmd.ClipRect.w == 1000.0f;
    }
  EXPECT_TRUE(clipped);
  EXPECT_EQ(list->_ClipRectStack.Size, 1) << "the area's clip rectangle is popped again";
  ImGui::Render();

  // a strip grown under an unchanged label set: a fresh layout
  clear();
  add({"AB", {500, 975}});
  draw();
  ASSERT_FALSE(lastGlyphs.empty());
  EXPECT_EQ(lastGlyphs.back().penY, std::floor(975.0f - 6.5f)) << "inside the first area";
  view = labelsAboveStrip(origin, size, 44.0f);
  draw();
  ASSERT_FALSE(lastGlyphs.empty());
  EXPECT_NEAR(lastGlyphs.back().penY, 980.0f - 9.5f - 6.5f, 1e-3f) << "just inside the new area";
}

// The overlay's labels fade with its map image: every colour's alpha times
// the view's; none at all at 0.
TEST_F(LabelsDrawTest, AFadedViewFadesEveryLabelColour) {
  add({"AB", {500, 500}, {{500, 700}}});
  auto alphas = [](const std::vector<ImDrawVert>& v) {
    std::vector<unsigned> a;
    for (const ImDrawVert& vert : v) {
      const unsigned alpha = vert.col >> IM_COL32_A_SHIFT;
      if (alpha == 0) continue;  // the lines' anti-aliased fringes
      if (std::find(a.begin(), a.end(), alpha) == a.end()) a.push_back(alpha);
    }
    std::sort(a.begin(), a.end());
    return a;
  };
  EXPECT_EQ(alphas(draw()), (std::vector<unsigned>{180, 220, 255}));
  view.alpha = 0.3f;
  EXPECT_EQ(alphas(draw()), (std::vector<unsigned>{54, 66, 77}));  // 180, 220, 255 times 0.3
  for (float none : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    view.alpha = none;
    EXPECT_TRUE(draw().empty()) << none;
  }
}
