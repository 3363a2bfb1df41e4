// The map interface at a view's scale. At scale 1 (96 DPI) every vertex is
// as it was before views had a scale: fingerprints of whole frames taken
// then, held fixed here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "labels/track_label_data.h"
#include "labels/track_label_draw.h"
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
      drawMapUi(window, origin, width, height, reserveCorner, inGame, palette, alpha);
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

}  // namespace
