// Records whose views drew go on host threads while the render thread makes
// contexts for new ones and runs the releases, and while the device shutdown
// tears every context down: each context is destroyed exactly once, on the
// thread allowed to, and none is left.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/window_registry.h"
#include "imgui.h"
#include "render/render_releases.h"
#include "render/view_frame_state.h"
#include "support/shared_ui_stand_in.h"

namespace {

// Records the render thread drew, waiting for a host thread to drop them.
struct HandOff {
  std::mutex mutex;
  std::deque<WindowRef> records;
  void put(WindowRef r) {
    std::lock_guard<std::mutex> lock(mutex);
    records.push_back(std::move(r));
  }
  WindowRef take() {
    std::lock_guard<std::mutex> lock(mutex);
    if (records.empty()) return nullptr;
    WindowRef r = std::move(records.front());
    records.pop_front();
    return r;
  }
};

void drawOnce(PopoutWindow& w) {
  const UiViewFrame f(viewFrameState(w).uiView);
  if (!f.entered) return;
  ImGui::GetIO().DisplaySize = ImVec2(320, 240);
  ImGui::NewFrame();
  ImGui::Begin("##toolbar");
  ImGui::TextUnformatted("status");
  ImGui::End();
  ImGui::Render();
}

TEST(UiViewsUnderLoad, RecordsGoOnHostThreadsWhileTheRenderThreadDrawsAndReleases) {
  runAllRenderReleases();
  SharedUiStandIn ui;
  constexpr int kRecords = 400;
  HandOff handOff;
  std::atomic<bool> drawing{true};
  std::thread render([&] {
    for (int i = 0; i < kRecords; ++i) {
      WindowRef r = makePopoutWindow();
      drawOnce(*r);
      handOff.put(std::move(r));
      runRenderReleases();
    }
    drawing = false;
  });
  std::vector<std::thread> hosts;
  for (int h = 0; h < 3; ++h)
    hosts.emplace_back([&] {
      for (;;) {
        // dropped at the end of each turn, mid-way through the render thread's work
        const WindowRef r = handOff.take();
        if (!r && !drawing.load()) break;
      }
    });
  render.join();
  for (std::thread& t : hosts) t.join();
  while (WindowRef r = handOff.take()) {
  }
  runRenderReleases();
  EXPECT_EQ(uiViewContexts(), 0);

  // The device shutdown (no frames meanwhile) while host threads drop records
  // whose views still have their contexts.
  std::vector<WindowRef> open;
  for (int i = 0; i < 200; ++i) {
    open.push_back(makePopoutWindow());
    drawOnce(*open.back());
  }
  std::thread host([&] { open.clear(); });
  destroyAllUiViews();
  host.join();
  runAllRenderReleases();
  EXPECT_EQ(uiViewContexts(), 0);
}

}  // namespace
