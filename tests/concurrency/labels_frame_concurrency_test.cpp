// The host replacing a window's track labels while a frame on a render-thread
// stand-in lays out 2000 of them: the host's call does not wait for the
// layout, and the frame draws one whole set. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/window_registry.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "render/track_label_draw.h"
#include "support/headless_ui.h"
#include "vantor_native.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kMap = 1024.0f;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The host's arrays for `count` labels piled in fives around one anchor: on
// the left half of the map for one set, on the right for the other.
struct HostLabels {
  std::u16string names;
  std::vector<float> x, y, angle, pointX, pointY;
  std::vector<int> first, pointCount;
  int count = 0;

  HostLabels(int n, bool right) : count(n) {
    for (int i = 0; i < n; ++i) {
      const std::string name = "Siding " + std::to_string(i);
      names.append(name.begin(), name.end());
      names += u'\n';
      x.push_back((right ? 0.75f : 0.25f) + 0.004f * static_cast<float>(i % 5));
      y.push_back(0.5f + 0.003f * static_cast<float>(i % 7));
      angle.push_back(0.0f);
      first.push_back(i);
      pointCount.push_back(1);
      pointX.push_back(x.back());
      pointY.push_back(0.1f);
    }
  }
  void send(int id) const {
    KXPOPOUT_SetTrackLabels(id, names.c_str(), x.data(), y.data(), pointX.data(), pointY.data(), first.data(),
                            pointCount.data(), angle.data(), nullptr, count);
  }
};

// Texts a frame drew, each by the top-left corner of its white copy.
std::vector<ImVec2> whiteTexts(const ImDrawList* list) {
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  std::vector<ImVec2> out;
  bool inRun = false;
  for (const ImDrawVert& v : list->VtxBuffer) {
    if (v.col != white) {
      inRun = false;
      continue;
    }
    if (!inRun) out.push_back(v.pos);
    inRun = true;
  }
  return out;
}

TEST(LabelsFrameConcurrency, HostCallDuringALayoutReturnsWithoutWaitingAndTheFrameDrawsOneSet) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = makeHeadlessUiContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kMap, kMap);
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;

  WindowRef window = makePopoutWindow();
  const int32_t id = drawWindowId();
  registryInsert(id, window);
  const HostLabels left(2000, false), right(2001, true);

  for (int round = 0; round < 3; ++round) {
    const HostLabels& drawn = round % 2 ? right : left;
    const HostLabels& next = round % 2 ? left : right;
    drawn.send(id);
    const std::shared_ptr<const TrackLabelSet> current = currentTrackLabels(*window);
    const long held = current.use_count();

    // the render thread: one frame with a fresh layout of `drawn`
    double frameMs = 0.0;
    std::vector<ImVec2> texts;
    std::thread render([&] {
      ImGui::SetCurrentContext(context);  // the current context is each thread's own
      ImGui::NewFrame();
      ImDrawList* list = ImGui::GetForegroundDrawList();
      const Clock::time_point start = Clock::now();
      DrawTrackLabels(*window, list, ImVec2(0.0f, 0.0f), ImVec2(kMap, kMap));
      frameMs = msSince(start);
      texts = whiteTexts(list);
      ImGui::Render();
    });

    // the host: as soon as the frame holds the set, it sends the next one
    const Clock::time_point waitStart = Clock::now();
    while (current.use_count() <= held && msSince(waitStart) < 10000.0) std::this_thread::yield();
    const bool frameTookTheSet = current.use_count() > held;
    const Clock::time_point callStart = Clock::now();
    next.send(id);
    const double callMs = msSince(callStart);
    render.join();

    ASSERT_TRUE(frameTookTheSet) << round;
    // the call takes about as long as parsing its arrays; waiting for the
    // layout would take nearly the whole frame
    EXPECT_LT(callMs, frameMs / 2.0) << "round " << round << ": host call " << callMs << " ms, frame " << frameMs
                                     << " ms";
    // one whole set: as many texts as it has labels, all on its half
    EXPECT_EQ(texts.size(), static_cast<size_t>(drawn.count)) << round;
    size_t onItsHalf = 0;
    for (const ImVec2& t : texts) onItsHalf += (t.x > kMap / 2.0f) == (&drawn == &right);
    EXPECT_EQ(onItsHalf, texts.size()) << round;
    EXPECT_EQ(currentTrackLabels(*window)->labels.size(), static_cast<size_t>(next.count)) << round;
  }

  registryErase(id);
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
}

}  // namespace
