// Benchmark of one UI context per map view: the memory a view's context adds,
// against the shared atlas and renderer context all views use, and the cost
// of a view's frame (interface and track labels) drawn in its own context
// against the same frames drawn through one context shared by every view,
// side by side in one run; and what the steady frames allocate. Native,
// single thread, no renderer. Prints:
//   views labels=.. shared_kb=.. per_view_kb=.. per_view_ratio=..   (ratio to the shared UI)
//   views n=.. own_us=.. shared_us=.. ratio=..            (per view frame)
//   views n=.. steady_allocations_per_frame=..
//   views scale=.. first_frame_us=.. steady_frame_us=.. ratio=.. steady_allocations_per_frame=..
//     (a scale no view used before)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/popout_window.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "render/track_label_draw.h"
#include "render/view_frame_state.h"
#include "support/shared_ui_stand_in.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"

namespace {

size_t liveBytes = 0;  // through the UI library's allocator
size_t allocations = 0;  // the UI library's and operator new's

void* countedAlloc(size_t size, void*) {
  auto* block = static_cast<size_t*>(std::malloc(size + sizeof(max_align_t)));
  if (!block) return nullptr;
  *block = size;
  liveBytes += size;
  ++allocations;
  return reinterpret_cast<char*>(block) + sizeof(max_align_t);
}
void countedFree(void* p, void*) {
  if (!p) return;
  auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - sizeof(max_align_t));
  liveBytes -= *block;
  std::free(block);
}

constexpr float kW = 900.0f, kH = 700.0f;

std::unique_ptr<PopoutWindow> makeView(int i, int labels = 60) {
  auto w = std::make_unique<PopoutWindow>();
  const std::string status = "Status of view " + std::to_string(i) + ": 42 trains, 3 stopped";
  std::strncpy(w->statusText, status.c_str(), kStatusTextBytes - 1);
  TrackLabelSet set;
  for (int n = 0; n < labels; ++n) {
    TrackLabel label{};
    std::snprintf(label.name, sizeof label.name, "Siding %d", n);
    label.x = 0.05f + 0.015f * n;
    label.y = 0.1f + 0.013f * ((n * 7) % 60);
    label.scale = 1.0f;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = 2;
    for (int p = 0; p < 2; ++p) {
      set.pointX.push_back(label.x + 0.01f * p);
      set.pointY.push_back(label.y - 0.01f * p);
    }
    set.labels.push_back(label);
  }
  storeTrackLabels(*w, std::move(set));
  return w;
}

// One view's UI frame in whatever context is current.
void viewFrame(PopoutWindow& w) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kW, kH);
  io.MousePos = ImVec2(-1, -1);
  ImGui::NewFrame();
  drawMapUi(w, ImVec2(0, 0), kW, kH, false, false, kDefaultThemePalette, 1.0f, 1.0f);
  DrawTrackLabels(w, ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kW, kH));
  ImGui::Render();
}

void roundOwn(std::vector<std::unique_ptr<PopoutWindow>>& views) {
  for (auto& v : views) {
    const UiViewFrame f(viewFrameState(*v).uiView);
    viewFrame(*v);
  }
}
void roundShared(std::vector<std::unique_ptr<PopoutWindow>>& views, ImGuiContext* shared) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(shared);
  for (auto& v : views) viewFrame(*v);
  ImGui::SetCurrentContext(previous);
}

double microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main() {
  ImGui::SetAllocatorFunctions(countedAlloc, countedFree);
  const size_t before = liveBytes;
  auto ui = std::make_unique<SharedUiStandIn>();
  const size_t shared = liveBytes - before;

  // memory: the views' contexts after their frames have settled; a view's
  // draw lists grow with what it draws, its track labels most of all
  constexpr int kViews = 8;
  for (int labels : {0, 60}) {
    const size_t start = liveBytes;
    std::vector<std::unique_ptr<PopoutWindow>> views;
    for (int i = 0; i < kViews; ++i) views.push_back(makeView(i, labels));
    for (int r = 0; r < 60; ++r) roundOwn(views);
    const size_t perView = (liveBytes - start) / kViews;
    std::printf("views labels=%d shared_kb=%.1f per_view_kb=%.1f per_view_ratio=%.2f\n", labels,
                shared / 1024.0, perView / 1024.0, double(perView) / double(shared));
    views.clear();
    destroyRetiredUiViews();
  }

  // frame cost: the same views drawn in their own contexts and through one
  // shared context (as before each view had its own), alternating rounds
  ImGuiContext* one = ImGui::CreateContext(uiShared().atlas);
  ImGui::SetCurrentContext(one);
  configureUiContext();
  ImGui::SetCurrentContext(uiShared().owner);
  for (int n : {1, 2, 4, 8}) {
    std::vector<std::unique_ptr<PopoutWindow>> some;
    for (int i = 0; i < n; ++i) some.push_back(makeView(100 + i));
    for (int r = 0; r < 60; ++r) {
      roundOwn(some);
      roundShared(some, one);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration own{}, sharedTime{};
    int rounds = 0;
    while (rounds < 50 || (microseconds(own + sharedTime) < 800000.0 && rounds < 20000)) {
      auto t0 = Clock::now();
      roundOwn(some);
      auto t1 = Clock::now();
      roundShared(some, one);
      auto t2 = Clock::now();
      own += t1 - t0;
      sharedTime += t2 - t1;
      ++rounds;
    }
    const double ownUs = microseconds(own) / (rounds * n), sharedUs = microseconds(sharedTime) / (rounds * n);
    std::printf("views n=%d own_us=%.1f shared_us=%.1f ratio=%.3f\n", n, ownUs, sharedUs, ownUs / sharedUs);

    const size_t counted = allocations;
    constexpr int kSteady = 200;
    for (int r = 0; r < kSteady; ++r) roundOwn(some);
    std::printf("views n=%d steady_allocations_per_frame=%.3f\n", n,
                double(allocations - counted) / (kSteady * n));
    std::fflush(stdout);
  }
  ImGui::DestroyContext(one);

  // A view at a scale not used before: its first frame builds the atlas
  // again (the renderer's font texture is not part of this run).
  for (float scale : {1.5f, 2.0f}) {
    auto view = makeView(200);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    {
      const UiViewFrame f(viewFrameState(*view).uiView, scale);
      viewFrame(*view);
    }
    const auto t1 = Clock::now();
    const size_t counted = allocations;
    constexpr int kSteady = 200;
    for (int r = 0; r < kSteady; ++r) {
      const UiViewFrame f(viewFrameState(*view).uiView, scale);
      viewFrame(*view);
    }
    const double first = microseconds(t1 - t0), steady = microseconds(Clock::now() - t1) / kSteady;
    std::printf("views scale=%.2f first_frame_us=%.0f steady_frame_us=%.1f ratio=%.0f "
                "steady_allocations_per_frame=%.3f\n",
                scale, first, steady, first / steady, double(allocations - counted) / kSteady);
  }
  ui.reset();
  return 0;
}
