// Track label layout and drawing, checked on the geometry of the draw list:
// a real UI context with a built font atlas, no renderer.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cfloat>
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
#include "labels/track_label_draw.h"
#include "labels/track_label_spread.h"
#include "ui/ui_assert.h"

namespace {

// 1024 pixels: fractions k / 1024 land on exact pixels.
constexpr float kMap = 1024.0f;
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
const ImU32 kOutline = IM_COL32(0, 0, 0, 220);
const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kLeaderLight = IM_COL32(255, 255, 255, 220);

struct Pt {
  float x, y;  // pixels from the map's top-left corner
};

class LabelsDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kMap, kMap);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    assertsBefore = uiAssertFailures();
    window = std::make_unique<PopoutWindow>();
    // the default font's own size: glyph advances are whole pixels
    atomicStore(window->trackLabelStyle.fontSizeMax, 13.0f);
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    ImGui::DestroyContext();
  }

  void add(const char* name, Pt anchor, std::vector<Pt> points = {}, float angle = 0.0f) {
    TrackLabel label{};
    std::strncpy(label.name, name, sizeof(label.name) - 1);
    label.x = anchor.x / kMap;
    label.y = 1.0f - anchor.y / kMap;
    label.angle = angle;
    label.scale = 1.0f;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = static_cast<int32_t>(points.size());
    for (Pt p : points) {
      set.pointX.push_back(p.x / kMap);
      set.pointY.push_back(1.0f - p.y / kMap);
    }
    set.labels.push_back(label);
  }

  // the host's side: the test's set becomes the window's current one
  void publish() { storeTrackLabels(*window, TrackLabelSet(set)); }

  std::vector<ImDrawVert> draw(SpreadPass pass = SpreadPass::Fast) {
    publish();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const int before = list->VtxBuffer.Size;
    if (pass == SpreadPass::Fast) {
      DrawTrackLabels(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap));
    } else {
      drawTrackLabelsWith(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap), pass);
    }
    std::vector<ImDrawVert> out(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
    ImGui::Render();
    return out;
  }

  // Where each text sits relative to the same text drawn with no moving pass:
  // the label centre's move away from its anchor.
  std::vector<Pt> textMoves(SpreadPass pass = SpreadPass::Fast) {
    const auto moved = textCorners(draw(pass));
    TrackLabelStyle& style = window->trackLabelStyle;
    const bool spread = style.spreadOverlapping.load(), avoid = style.avoidTrackLines.load();
    atomicStore(style.spreadOverlapping, false);
    atomicStore(style.avoidTrackLines, false);
    const auto still = textCorners(draw(pass));
    atomicStore(style.spreadOverlapping, spread);
    atomicStore(style.avoidTrackLines, avoid);
    std::vector<Pt> out;
    for (size_t i = 0; i < moved.size() && i < still.size(); ++i) {
      out.push_back({moved[i].x - still[i].x, moved[i].y - still[i].y});
    }
    return out;
  }

  // Top-left corner of each run of white text vertices (one run per label).
  static std::vector<Pt> textCorners(const std::vector<ImDrawVert>& v) {
    std::vector<Pt> out;
    bool inRun = false;
    for (const ImDrawVert& vert : v) {
      if (vert.col != kWhite) {
        inRun = false;
        continue;
      }
      if (!inRun) out.push_back({vert.pos.x, vert.pos.y});
      inRun = true;
      out.back().x = std::min(out.back().x, vert.pos.x);
      out.back().y = std::min(out.back().y, vert.pos.y);
    }
    return out;
  }

  // Start of each dark leader line, in drawing order, given where each ends:
  // a line's vertices lie symmetric about its midpoint. Text corners are
  // floored to whole pixels by the UI library; line ends are not.
  static std::vector<Pt> leaderStarts(const std::vector<ImDrawVert>& v, const std::vector<Pt>& ends) {
    std::vector<Pt> out;
    const ImU32 darkFringe = kLeaderDark & ~IM_COL32_A_MASK;
    double sx = 0, sy = 0;
    int n = 0;
    auto finish = [&] {
      if (n == 0) return;
      const Pt end = out.size() < ends.size() ? ends[out.size()] : Pt{0, 0};
      // AddLine draws through pixel centres: both ends shifted by half a pixel
      out.push_back({static_cast<float>(2 * (sx / n - 0.5) - end.x),
                     static_cast<float>(2 * (sy / n - 0.5) - end.y)});
      sx = sy = 0;
      n = 0;
    };
    for (const ImDrawVert& vert : v) {
      if (vert.col == kLeaderDark || vert.col == darkFringe) {
        sx += vert.pos.x;
        sy += vert.pos.y;
        ++n;
      } else {
        finish();
      }
    }
    finish();
    return out;
  }

  static int countColour(const std::vector<ImDrawVert>& v, ImU32 col) {
    int n = 0;
    for (const ImDrawVert& vert : v) n += vert.col == col;
    return n;
  }

  LabelBox measuredBox(const char* name, Pt anchor) {
    const ImVec2 s = ImGui::GetFont()->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, name);
    const float hw = s.x / 2 + 3, hh = s.y / 2 + 3;
    return LabelBox{anchor.x - hw, anchor.y - hh, hw, hh};
  }

  // Inside a frame, for measuring
  ImVec2 textSize(const char* name) {
    ImGui::NewFrame();
    const ImVec2 s = ImGui::GetFont()->CalcTextSizeA(13.0f, FLT_MAX, 0.0f, name);
    ImGui::Render();
    return s;
  }

  std::unique_ptr<PopoutWindow> window;
  TrackLabelSet set;
  int assertsBefore = 0;
};

constexpr SpreadPass kPasses[] = {SpreadPass::Reference, SpreadPass::Fast};

TEST_F(LabelsDrawTest, EqualLabelsOnOneAnchorSeparateVerticallyFirstBelow) {
  const std::vector<Pt> ends = {{100, 100}, {900, 100}};
  add("Coal loader", {500, 500}, {ends[0]});
  add("Coal loader", {500, 500}, {ends[1]});
  const float hh = textSize("Coal loader").y / 2 + 3;
  for (SpreadPass pass : kPasses) {
    const auto c = leaderStarts(draw(pass), ends);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].x, 500.0f, 1e-3f);
    EXPECT_NEAR(c[0].y, 500.0f + 1.1f * hh, 1e-3f);  // screen y grows downwards: below
    EXPECT_NEAR(c[1].x, 500.0f, 1e-3f);
    EXPECT_NEAR(c[1].y, 500.0f - 1.1f * hh, 1e-3f);
    // a tenth of the padded height between the boxes
    EXPECT_NEAR((c[0].y - hh) - (c[1].y + hh), 0.1f * 2 * hh, 1e-3f);
  }
}

TEST_F(LabelsDrawTest, TouchingBoxesStay) {
  const ImVec2 s = textSize("AB");
  ASSERT_EQ(s.x, std::floor(s.x));  // whole pixels, so the boxes touch exactly
  const float across = s.x + 6.0f, down = s.y + 6.0f;
  add("AB", {300, 300});
  add("AB", {300 + across, 300});       // touching side by side
  add("AB", {300, 300 + down});          // touching below the first
  add("AB", {300 + across, 300 + down});  // touching at the corner
  for (SpreadPass pass : kPasses) {
    for (Pt m : textMoves(pass)) {
      EXPECT_EQ(m.x, 0.0f);
      EXPECT_EQ(m.y, 0.0f);
    }
  }
}

TEST_F(LabelsDrawTest, SpreadFartherThanSixtyPixelsIsPulledBackToSixty) {
  const Pt anchor{512, 512};
  std::vector<Pt> ends;
  for (int i = 0; i < 12; ++i) {
    ends.push_back({static_cast<float>(40 + 80 * i), 1000});
    add("Siding", anchor, {ends.back()});
  }
  // where spreading alone puts them
  ImGui::NewFrame();
  std::vector<LabelBox> boxes(12, measuredBox("Siding", anchor));
  ImGui::Render();
  spreadLabelsReference(boxes.data(), boxes.size());
  const auto c = leaderStarts(draw(), ends);
  ASSERT_EQ(c.size(), 12u);
  std::vector<Pt> moves;
  for (Pt p : c) moves.push_back({p.x - anchor.x, p.y - anchor.y});
  int pulled = 0;
  for (size_t i = 0; i < 12; ++i) {
    const float vx = boxes[i].left + boxes[i].hw - anchor.x, vy = boxes[i].top + boxes[i].hh - anchor.y;
    const float len = std::sqrt(vx * vx + vy * vy);
    const float f = len > 60.0f ? 60.0f / len : 1.0f;
    pulled += len > 60.0f;
    EXPECT_NEAR(moves[i].x, vx * f, 1e-3f) << i;
    EXPECT_NEAR(moves[i].y, vy * f, 1e-3f) << i;
    EXPECT_LE(std::hypot(moves[i].x, moves[i].y), 60.0f + 1e-3f) << i;
  }
  EXPECT_GE(pulled, 2);
}

TEST_F(LabelsDrawTest, AvoidPassMovesToClearanceOnItsSide) {
  struct Case {
    const char* what;
    float angle;
    std::vector<Pt> points;  // relative to the anchor
    Pt expectedMove;         // in units of hh + 2, minus the point's distance
    float distance;
  };
  const float hh = textSize("Yard").y / 2 + 3;
  const float c = hh + 2.0f;
  const Case cases[] = {
      {"on the line, angle 0: towards +n, down", 0.0f, {{40, 0}}, {0, 1}, 0.0f},
      {"on the line, angle 90: towards +n, left", 90.0f, {{0, 40}}, {-1, 0}, 0.0f},
      {"line 5 px below: moves up to clearance", 0.0f, {{-30, 5}, {30, 50}}, {0, -1}, 5.0f},
      {"nearest of two points decides", 0.0f, {{30, -50}, {-30, 4}}, {0, -1}, 4.0f},
      {"already clear: stays", 0.0f, {{0, 40}}, {0, 0}, 0.0f},
  };
  atomicStore(window->trackLabelStyle.avoidTrackLines, true);
  for (const Case& k : cases) {
    set = TrackLabelSet{};
    const Pt a{400, 400};
    std::vector<Pt> pts;
    for (Pt p : k.points) pts.push_back({a.x + p.x, a.y + p.y});
    add("Yard", a, pts, k.angle);
    const auto starts = leaderStarts(draw(), pts);
    ASSERT_GE(starts.size(), 1u) << k.what;
    EXPECT_NEAR(starts[0].x - a.x, k.expectedMove.x * (c - k.distance), 1e-3f) << k.what;
    EXPECT_NEAR(starts[0].y - a.y, k.expectedMove.y * (c - k.distance), 1e-3f) << k.what;
  }
}

TEST_F(LabelsDrawTest, EmptyNameIsZeroWideFontHighAndDrawsNoText) {
  const float w = textSize("AB").x;
  add("", {500, 500}, {{500, 700}});
  add("AB", {500, 500}, {{500, 100}});
  const auto verts = draw();
  EXPECT_EQ(textCorners(verts).size(), 1u);  // only "AB" draws text
  // boxes 3 + (w/2 + 3) apart sideways, 2 * (13/2 + 3) vertically: the
  // sideways overlap is smaller, so they part sideways, the first to the right
  const float d = 0.55f * (3.0f + w / 2 + 3.0f);
  const auto c = leaderStarts(verts, {{500, 700}, {500, 100}});
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR(c[0].x, 500.0f + d, 1e-3f);
  EXPECT_NEAR(c[0].y, 500.0f, 1e-3f);
  EXPECT_NEAR(c[1].x, 500.0f - d, 1e-3f);
  EXPECT_NEAR(c[1].y, 500.0f, 1e-3f);
}

TEST_F(LabelsDrawTest, LeaderLinesShorterThanTenPixelsAreSkipped) {
  add("Yard", {600, 600}, {{610, 600}});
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
    set = TrackLabelSet{};
    add("Yard", {600, 600}, k.points);
    const auto v = draw();
    EXPECT_EQ(countColour(v, kLeaderDark), k.lines * perLine) << k.what;
    EXPECT_EQ(countColour(v, kLeaderLight), k.lines * perLine) << k.what;
  }
  atomicStore(window->trackLabelStyle.leaderLines, false);
  EXPECT_EQ(countColour(draw(), kLeaderDark), 0);
}

TEST_F(LabelsDrawTest, AllLeaderLinesComeBeforeAnyText) {
  add("Yard", {200, 200}, {{200, 300}});
  add("Depot", {700, 700}, {{800, 700}});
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
    set = TrackLabelSet{};
    add("Interchange", c, {}, angle);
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
  add("Yard", {300, 300}, {{300, 400}});
  publish();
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
  add("Yard", {300, 300});
  DrawTrackLabels(*window, nullptr, ImVec2(0, 0), ImVec2(kMap, kMap));  // no list: nothing happens
}

TEST_F(LabelsDrawTest, LoneLabelWithoutPointsStaysOnItsAnchor) {
  add("Depot", {100, 900});
  const auto v = draw();
  EXPECT_EQ(countColour(v, kLeaderDark), 0);
  const auto moves = textMoves();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].x, 0.0f);
  EXPECT_EQ(moves[0].y, 0.0f);
  // the text is centred on the anchor
  const ImVec2 s = textSize("Depot");
  const auto corner = textCorners(v);
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_NEAR(corner[0].x, 100.0f - s.x / 2, 2.0f);
  EXPECT_NEAR(corner[0].y, 900.0f - s.y / 2, 3.0f);
}

TEST_F(LabelsDrawTest, RunsOutsideTheStoredPointsAreClipped) {
  // three points stored; runs that reach before, past or far past them
  add("Yard", {500, 500}, {{500, 600}, {600, 500}, {400, 500}});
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

}  // namespace

namespace {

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

}  // namespace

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
    set = TrackLabelSet{};
    add("Interchange sidings", k.anchor, {}, k.angle);
    // every glyph, laid out upright with nothing clipped
    atomicStore(window->trackLabelStyle.parallelToTrack, false);
    publish();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->PushClipRect(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f), false);
    DrawTrackLabels(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap));
    const std::vector<ImDrawVert> all(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
    list->PopClipRect();
    ImGui::Render();

    atomicStore(window->trackLabelStyle.parallelToTrack, true);
    publish();
    ImGui::NewFrame();
    list = ImGui::GetForegroundDrawList();
    const int commands = list->CmdBuffer.Size;
    DrawTrackLabels(*window, list, ImVec2(0, 0), ImVec2(kMap, kMap));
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

TEST_F(LabelsDrawTest, NoTextForAFontSizeOfZeroOrLessOrNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    float fontSizeMax;
    float secondScale;
    int texts;  // of the two labels
  } cases[] = {
      {"both drawn", 13.0f, 1.0f, 2},
      {"fontSizeMax 0", 0.0f, 1.0f, 0},
      {"scale 0", 13.0f, 0.0f, 1},
      {"negative size", -13.0f, 1.0f, 0},
      {"negative scale", 13.0f, -1.0f, 1},
      {"NaN size", std::numeric_limits<float>::quiet_NaN(), 1.0f, 0},
      {"infinite size", inf, 1.0f, 0},
      {"infinite scale", 13.0f, inf, 1},
  };
  for (const auto& k : cases) {
    set = TrackLabelSet{};
    add("Depot", {200, 200}, {{200, 400}});
    add("Mill", {700, 700}, {{700, 500}});
    set.labels[1].scale = k.secondScale;
    atomicStore(window->trackLabelStyle.fontSizeMax, k.fontSizeMax);
    const auto v = draw();
    EXPECT_EQ(textCorners(v).size(), static_cast<size_t>(k.texts)) << k.what;
    EXPECT_EQ(countColour(v, kOutline), 4 * countColour(v, kWhite)) << k.what;
    // the labels are still there: the first label's leader line is drawn
    // while its size is drawable
    if (k.fontSizeMax == 0.0f) EXPECT_GT(countColour(v, kLeaderDark), 0) << k.what;
  }
}
