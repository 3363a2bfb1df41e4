// Benchmark of a frame's track label layout and drawing with the plain and
// the grid spreading pass, side by side in one run. Native, single thread.
// Prints one line per case: labels n=.. set=.. reference_ms=.. fast_ms=.. ratio=..
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "imgui.h"
#include "labels/track_label_draw.h"

namespace {

constexpr float kMapW = 1600.0f, kMapH = 900.0f;

// "spread": anchors anywhere on the map. "clustered": 25 labels to an anchor,
// a few pixels apart, as at a busy yard.
void fillLabels(PopoutWindow& w, int n, bool clustered, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), jitter(-3.0f, 3.0f);
  const int anchors = clustered ? (n + 24) / 25 : n;
  std::vector<std::pair<float, float>> at(static_cast<size_t>(anchors));
  for (auto& a : at) a = {0.05f + 0.9f * unit(rng), 0.05f + 0.9f * unit(rng)};
  w.trackLabels.clear();
  w.trackPointX.clear();
  w.trackPointY.clear();
  for (int i = 0; i < n; ++i) {
    TrackLabel label{};
    const std::string name = (i % 3 == 0 ? "Siding " : i % 3 == 1 ? "Coal loader " : "Yard ") + std::to_string(i);
    std::strncpy(label.name, name.c_str(), sizeof(label.name) - 1);
    const auto& a = at[static_cast<size_t>(clustered ? i % anchors : i)];
    label.x = a.first + (clustered ? jitter(rng) / kMapW : 0.0f);
    label.y = a.second + (clustered ? jitter(rng) / kMapH : 0.0f);
    label.angle = 360.0f * unit(rng) - 180.0f;
    label.scale = 1.0f;
    label.firstPoint = static_cast<int32_t>(w.trackPointX.size());
    label.pointCount = 2;
    for (int p = 0; p < 2; ++p) {
      w.trackPointX.push_back(label.x + (unit(rng) - 0.5f) * 0.02f);
      w.trackPointY.push_back(label.y + (unit(rng) - 0.5f) * 0.02f);
    }
    w.trackLabels.push_back(label);
  }
}

double msPerFrame(PopoutWindow& w, SpreadPass pass) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  double total = 0.0;
  while (frames < 5 || (total < 400.0 && frames < 2000)) {
    ImGui::NewFrame();
    const auto start = Clock::now();
    drawTrackLabelsWith(w, ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kMapW, kMapH), pass);
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ImGui::Render();
    ++frames;
  }
  return total / frames;
}

}  // namespace

int main() {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(kMapW, kMapH);
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // as the Direct3D 11 renderer
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

  for (int n : {50, 300, 2000}) {
    for (bool clustered : {false, true}) {
      auto w = std::make_unique<PopoutWindow>();
      fillLabels(*w, n, clustered, 1000u + static_cast<unsigned>(n));
      msPerFrame(*w, SpreadPass::Fast);  // warm caches and scratch
      const double reference = msPerFrame(*w, SpreadPass::Reference);
      const double fast = msPerFrame(*w, SpreadPass::Fast);
      std::printf("labels n=%d set=%s reference_ms=%.3f fast_ms=%.3f ratio=%.1f\n", n,
                  clustered ? "clustered" : "spread", reference, fast, reference / fast);
    }
  }
  ImGui::DestroyContext();
  return 0;
}
