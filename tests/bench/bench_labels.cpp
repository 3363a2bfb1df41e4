// Benchmark of a frame's track label layout and drawing: with the plain and
// the fast spreading pass, and with an unchanged layout reused, side by side
// in one run; and a pile that the work cap stops. Native, single thread.
// Prints one line per case:
//   labels n=.. set=.. reference_ms=.. fast_ms=.. ratio=.. unchanged_ms=.. unchanged_ratio=..
//   labels n=.. set=.. frame_ms=..   (a fresh frame as the frames run it, with the work cap)
//   labels n=.. set=pile fast_ms=.. unspread_ms=.. work_cap=..
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "labels/track_label_draw.h"
#include "labels/track_label_spread.h"
#include "support/headless_ui.h"

namespace {

constexpr float kMapW = 1600.0f, kMapH = 900.0f;

enum class Shape { Spread, Clustered, Pile };

// "spread": anchors anywhere on the map. "clustered": 25 labels to an anchor,
// a few pixels apart, as at a busy yard. "pile": every label on one anchor.
TrackLabelSet makeLabels(int n, Shape shape, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), jitter(-3.0f, 3.0f);
  const int anchors = shape == Shape::Clustered ? (n + 24) / 25 : shape == Shape::Pile ? 1 : n;
  std::vector<std::pair<float, float>> at(static_cast<size_t>(anchors));
  for (auto& a : at) a = {0.05f + 0.9f * unit(rng), 0.05f + 0.9f * unit(rng)};
  TrackLabelSet set;
  for (int i = 0; i < n; ++i) {
    TrackLabel label{};
    const std::string name = (i % 3 == 0 ? "Siding " : i % 3 == 1 ? "Coal loader " : "Yard ") + std::to_string(i);
    std::strncpy(label.name, name.c_str(), sizeof(label.name) - 1);
    const auto& a = at[static_cast<size_t>(i % anchors)];
    label.x = a.first + (shape == Shape::Clustered ? jitter(rng) / kMapW : 0.0f);
    label.y = a.second + (shape == Shape::Clustered ? jitter(rng) / kMapH : 0.0f);
    label.angle = 360.0f * unit(rng) - 180.0f;
    label.scale = 1.0f;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = 2;
    for (int p = 0; p < 2; ++p) {
      set.pointX.push_back(label.x + (unit(rng) - 0.5f) * 0.02f);
      set.pointY.push_back(label.y + (unit(rng) - 0.5f) * 0.02f);
    }
    set.labels.push_back(label);
  }
  return set;
}

// Mean time of one frame's label drawing, at least 5 frames and about 400 ms.
double msPerFrame(PopoutWindow& w, const std::function<void(ImDrawList*)>& frame) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  double total = 0.0;
  while (frames < 5 || (total < 400.0 && frames < 5000)) {
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const auto start = Clock::now();
    frame(list);
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ImGui::Render();
    ++frames;
  }
  return total / frames;
}

double msWith(PopoutWindow& w, SpreadPass pass, uint64_t workCap) {
  return msPerFrame(w, [&](ImDrawList* list) {
    drawTrackLabelsWith(w, list, ImVec2(0, 0), ImVec2(kMapW, kMapH), pass, workCap);
  });
}

double msReused(PopoutWindow& w) {
  auto frame = [&](ImDrawList* list) { DrawTrackLabels(w, list, ImVec2(0, 0), ImVec2(kMapW, kMapH)); };
  msPerFrame(w, frame);  // the first frame lays out; the rest reuse
  return msPerFrame(w, frame);
}

}  // namespace

int main() {
  makeHeadlessUiContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kMapW, kMapH);
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // as the Direct3D 11 renderer

  // The fast pass is timed to the end of its 40 sweeps, as the plain pass
  // runs; the frames stop it at the work cap, which the frame_ms lines show.
  constexpr uint64_t kNoCap = UINT64_MAX;
  std::vector<std::string> capped;
  for (int n : {50, 300, 2000}) {
    for (Shape shape : {Shape::Spread, Shape::Clustered}) {
      auto w = std::make_unique<PopoutWindow>();
      storeTrackLabels(*w, makeLabels(n, shape, 1000u + static_cast<unsigned>(n)));
      const char* name = shape == Shape::Clustered ? "clustered" : "spread";
      msWith(*w, SpreadPass::Fast, kNoCap);  // warm caches and scratch
      const double reference = msWith(*w, SpreadPass::Reference, kNoCap);
      const double fast = msWith(*w, SpreadPass::Fast, kNoCap);
      const double unchanged = msReused(*w);
      std::printf("labels n=%d set=%s reference_ms=%.3f fast_ms=%.3f ratio=%.1f unchanged_ms=%.3f "
                  "unchanged_ratio=%.0f\n",
                  n, name, reference, fast, reference / fast, unchanged, reference / unchanged);
      char line[128];
      std::snprintf(line, sizeof line, "labels n=%d set=%s frame_ms=%.3f", n, name,
                    msWith(*w, SpreadPass::Fast, kSpreadWorkCap));
      capped.push_back(line);
      std::fflush(stdout);
    }
  }

  for (const std::string& line : capped) std::printf("%s\n", line.c_str());
  // The plain pass would take seconds a frame here: the fast one stops at its
  // work cap, so a frame costs the cap's work plus the frame without spreading.
  {
    constexpr int kPile = 8000;
    auto w = std::make_unique<PopoutWindow>();
    TrackLabelSet pile = makeLabels(kPile, Shape::Pile, 77u);
    storeTrackLabels(*w, std::move(pile));
    const double fast = msWith(*w, SpreadPass::Fast, kSpreadWorkCap);
    atomicStore(w->trackLabelStyle.spreadOverlapping, false);
    const double unspread = msWith(*w, SpreadPass::Fast, kSpreadWorkCap);
    std::printf("labels n=%d set=pile fast_ms=%.3f unspread_ms=%.3f work_cap=%llu\n", kPile, fast, unspread,
                static_cast<unsigned long long>(kSpreadWorkCap));
  }
  ImGui::DestroyContext();
  return 0;
}
