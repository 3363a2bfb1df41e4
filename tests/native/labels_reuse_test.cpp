// A view's reused track label layout against a fresh one: after every kind of
// change the frame draws the same draw list, bit for bit, as a frame that
// lays out afresh. A real UI context with a built font atlas, no renderer.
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
#include "labels/track_label_draw.h"
#include "support/headless_ui.h"
#include "ui/ui_assert.h"

namespace {

constexpr float kMap = 1024.0f;

// What a frame leaves in its draw list.
struct DrawOutput {
  std::vector<ImDrawVert> vertices;
  std::vector<ImDrawIdx> indices;
  std::vector<ImVec4> clips;

  bool operator==(const DrawOutput& o) const {
    return bytes(vertices) == bytes(o.vertices) && bytes(indices) == bytes(o.indices) &&
           bytes(clips) == bytes(o.clips);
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
    buildHeadlessFonts(io.Fonts);
    assertsBefore = uiAssertFailures();
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
    ImGui::DestroyContext();
  }

  // 60 labels on six anchors (so that spreading moves them), each with two
  // points and its own angle, turned and kept off their tracks.
  static void fill(View& v, unsigned salt) {
    v.set = TrackLabelSet{};
    for (int i = 0; i < 60; ++i) {
      TrackLabel label{};
      const std::string name = (i % 2 ? "Coal loader " : "Yard ") + std::to_string(i + salt);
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

  static DrawOutput frame(View& v, const std::function<void(ImDrawList*)>& draw) {
    ImGui::NewFrame();
    if (v.font) ImGui::PushFont(v.font);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    draw(list);
    DrawOutput out;
    out.vertices.assign(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
    out.indices.assign(list->IdxBuffer.Data, list->IdxBuffer.Data + list->IdxBuffer.Size);
    for (const ImDrawCmd& cmd : list->CmdBuffer) out.clips.push_back(cmd.ClipRect);
    if (v.font) ImGui::PopFont();
    ImGui::Render();
    return out;
  }
  static DrawOutput reused(View& v) {
    return frame(v, [&](ImDrawList* l) { DrawTrackLabels(*v.window, l, v.origin, v.size, v.scale); });
  }
  static DrawOutput fresh(View& v) {
    return frame(v, [&](ImDrawList* l) {
      drawTrackLabelsWith(*v.window, l, v.origin, v.size, SpreadPass::Fast, kSpreadWorkCap, v.scale);
    });
  }

  ImFont* largeFont = nullptr;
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
  } cases[] = {
      {"nothing", [](View&) {}, true},
      {"the same arrays sent again", [](View& v) { v.publish(); }, true},
      {"an anchor moved", [](View& v) { v.set.labels[7].x += 1.0f / kMap; v.publish(); }, false},
      {"a name changed", [](View& v) { std::strcpy(v.set.labels[3].name, "Interchange"); v.publish(); }, false},
      {"a scale changed", [](View& v) { v.set.labels[11].scale = 1.25f; v.publish(); }, false},
      {"an angle changed (the track turned)", [](View& v) { v.set.labels[5].angle += 30.0f; v.publish(); }, false},
      {"a run changed", [](View& v) { v.set.labels[20].pointCount = 1; v.publish(); }, false},
      {"a point moved", [](View& v) { v.set.pointY[9] += 3.0f / kMap; v.publish(); }, false},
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
  };
  for (const auto& k : cases) {
    View v;
    fill(v, 0);
    const DrawOutput before = reused(v);
    ASSERT_EQ(reused(v), before) << k.what << ": an unchanged frame";
    k.change(v);
    const DrawOutput after = reused(v);
    EXPECT_EQ(after, fresh(v)) << k.what;
    EXPECT_EQ(after == before, k.drawsTheSame) << k.what;
    EXPECT_EQ(reused(v), after) << k.what << ": the frame after";
  }
}

TEST_F(LabelsReuseTest, AnotherFontIsAnotherLayout) {
  View v;
  fill(v, 0);
  const DrawOutput before = reused(v);
  v.font = largeFont;
  const DrawOutput after = reused(v);
  EXPECT_EQ(after, fresh(v));
  EXPECT_FALSE(after == before);
  v.font = nullptr;
  EXPECT_EQ(reused(v), before);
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

}  // namespace
