// Benchmark of a frame's track label layout and drawing: with the plain and
// the fast spreading pass, and with an unchanged layout reused, side by side
// in one run; hiding overlapping labels on and off; and a pile that the work
// cap stops. Native, single thread. The sets are tests/support/label_sets.h's,
// "network" on a 792 by 573 map, the others on 1600 by 900. Prints one line
// per case:
//   labels n=.. set=.. reference_ms=.. fast_ms=.. ratio=.. unchanged_ms=.. unchanged_ratio=..
//   labels n=.. set=.. indices_per_label=.. five_copies=.. ratio=..
//       (a fresh frame's indices per label drawn; five_copies: with the outline
//       drawn as four copies of the text, as before outlined glyphs)
//   labels n=.. set=.. frame_ms=..   (a fresh frame as the frames run it, with the work cap)
//   labels n=.. set=.. hide_overlaps drawn=.. overlapping=.. ms=.. hide_us=.. (off: drawn=.. overlapping=.. ms=..)
//       (texts drawn, those of them over another drawn one, a fresh frame's
//       time, and the hiding step's alone over all the set's texts)
//   labels n=.. set=pile fast_ms=.. unspread_ms=.. work_cap=..
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "labels/track_label_spread.h"
#include "render/track_label_testing.h"
#include "render/ui_shared.h"
#include "support/headless_ui.h"
#include "support/label_sets.h"

namespace {

constexpr float kMapW = 1600.0f, kMapH = 900.0f;
// The network as a player sees it: the client area of a pop-out window made
// at 800 by 600 (as the frame benchmark's is).
constexpr float kNetworkW = 792.0f, kNetworkH = 573.0f;

struct MapSize {
  float w, h;
};
MapSize mapFor(LabelSetShape shape) {
  return shape == LabelSetShape::Network ? MapSize{kNetworkW, kNetworkH} : MapSize{kMapW, kMapH};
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

double msWith(PopoutWindow& w, MapSize map, SpreadPass pass, uint64_t workCap) {
  return msPerFrame(w, [&](ImDrawList* list) {
    drawTrackLabelsWith(w, list, ImVec2(0, 0), ImVec2(map.w, map.h), pass, workCap);
  });
}

double msReused(PopoutWindow& w, MapSize map) {
  auto frame = [&](ImDrawList* list) { DrawTrackLabels(w, list, ImVec2(0, 0), ImVec2(map.w, map.h)); };
  msPerFrame(w, frame);  // the first frame lays out; the rest reuse
  return msPerFrame(w, frame);
}

// Indices of one fresh frame (as the frames run it) per label drawn.
double indicesPerLabel(PopoutWindow& w, MapSize map, size_t labels) {
  ImGui::NewFrame();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const int before = list->IdxBuffer.Size;
  drawTrackLabelsWith(w, list, ImVec2(0, 0), ImVec2(map.w, map.h), SpreadPass::Fast, kSpreadWorkCap);
  const int indices = list->IdxBuffer.Size - before;
  ImGui::Render();
  return labels ? static_cast<double>(indices) / static_cast<double>(labels) : 0.0;
}

struct DrawnTexts {
  size_t drawn = 0;
  size_t overlapping = 0;  // drawn texts that overlap another drawn one
  std::vector<LabelTextBox> texts;
};

// The hiding step alone over a frame's text boxes, in microseconds.
double hideUs(const std::vector<LabelTextBox>& texts, MapSize map) {
  const std::vector<uint8_t> hasText(texts.size(), 1);
  const std::vector<float> scales(texts.size(), 1.0f);
  std::vector<uint8_t> shown(texts.size());
  using Clock = std::chrono::steady_clock;
  int runs = 0;
  const auto start = Clock::now();
  double us = 0.0;
  while (runs < 5 || (us < 200000.0 && runs < 20000)) {
    hideOverlappingLabels(texts.data(), hasText.data(), scales.data(), texts.size(), 0, 0, map.w, map.h,
                          shown.data());
    ++runs;
    us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  return us / runs;
}

DrawnTexts drawnTexts(PopoutWindow& w, MapSize map) {
  ImGui::NewFrame();
  const std::vector<LabelTextBox> texts = drawnTrackLabelTexts(w, ImVec2(0, 0), ImVec2(map.w, map.h));
  ImGui::Render();
  DrawnTexts d;
  d.drawn = texts.size();
  d.texts = texts;
  std::vector<bool> over(texts.size(), false);
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t k = i + 1; k < texts.size(); ++k)
      if (textBoxesOverlap(texts[i], texts[k])) over[i] = over[k] = true;
  for (bool o : over) d.overlapping += o;
  return d;
}

}  // namespace

int main() {
  // the shared atlas as setup builds it (the built-in base font with its
  // outlined glyphs), drawn from by the benchmark's context
  UiShared& shared = uiShared();
  if (!setUpUiFonts(FontRecipe{})) return 1;
  makeHeadlessUiContext(shared.atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kMapW, kMapH);
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // as the Direct3D 11 renderer

  // The fast pass is timed to the end of its 40 sweeps, as the plain pass
  // runs; the frames stop it at the work cap, which the frame_ms lines show.
  constexpr uint64_t kNoCap = UINT64_MAX;
  const LabelSetShape kShapes[] = {LabelSetShape::Spread, LabelSetShape::Clustered, LabelSetShape::Network};
  std::vector<std::string> later;
  for (int n : {50, 300, 2000}) {
    for (LabelSetShape shape : kShapes) {
      const MapSize map = mapFor(shape);
      auto w = std::make_unique<PopoutWindow>();
      storeTrackLabels(*w, makeLabelSet(shape, n, map.w, map.h, 1000u + static_cast<unsigned>(n)));
      const char* name = labelSetName(shape);
      msWith(*w, map, SpreadPass::Fast, kNoCap);  // warm caches and scratch
      const double reference = msWith(*w, map, SpreadPass::Reference, kNoCap);
      const double fast = msWith(*w, map, SpreadPass::Fast, kNoCap);
      const double unchanged = msReused(*w, map);
      std::printf("labels n=%d set=%s reference_ms=%.3f fast_ms=%.3f ratio=%.1f unchanged_ms=%.3f "
                  "unchanged_ratio=%.0f\n",
                  n, name, reference, fast, reference / fast, unchanged, reference / unchanged);
      // the outline from outlined glyphs against four dark copies, as before
      const double perLabel = indicesPerLabel(*w, map, static_cast<size_t>(n));
      shared.outlineGlyphs = false;
      const double fiveCopies = indicesPerLabel(*w, map, static_cast<size_t>(n));
      shared.outlineGlyphs = true;
      std::printf("labels n=%d set=%s indices_per_label=%.1f five_copies=%.1f ratio=%.2f\n", n, name, perLabel,
                  fiveCopies, perLabel / fiveCopies);
      char line[256];
      std::snprintf(line, sizeof line, "labels n=%d set=%s frame_ms=%.3f", n, name,
                    msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap));
      later.push_back(line);
      // hiding overlapping labels: off as above, then on, side by side
      const DrawnTexts off = drawnTexts(*w, map);
      const double offMs = msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap);
      atomicStore(w->trackLabelStyle.hideOverlaps, true);
      const DrawnTexts on = drawnTexts(*w, map);
      const double onMs = msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap);
      std::snprintf(line, sizeof line,
                    "labels n=%d set=%s hide_overlaps drawn=%zu overlapping=%zu ms=%.3f hide_us=%.1f "
                    "(off: drawn=%zu overlapping=%zu ms=%.3f)",
                    n, name, on.drawn, on.overlapping, onMs, hideUs(off.texts, map), off.drawn, off.overlapping,
                    offMs);
      later.push_back(line);
      std::fflush(stdout);
    }
  }

  for (const std::string& line : later) std::printf("%s\n", line.c_str());
  // The plain pass would take seconds a frame here: the fast one stops at its
  // work cap, so a frame costs the cap's work plus the frame without spreading.
  {
    constexpr int kPile = 8000;
    auto w = std::make_unique<PopoutWindow>();
    storeTrackLabels(*w, makeLabelSet(LabelSetShape::Pile, kPile, kMapW, kMapH, 77u));
    const MapSize map{kMapW, kMapH};
    const double fast = msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap);
    atomicStore(w->trackLabelStyle.spreadOverlapping, false);
    const double unspread = msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap);
    std::printf("labels n=%d set=pile fast_ms=%.3f unspread_ms=%.3f work_cap=%llu\n", kPile, fast, unspread,
                static_cast<unsigned long long>(kSpreadWorkCap));
    atomicStore(w->trackLabelStyle.hideOverlaps, true);
    const DrawnTexts on = drawnTexts(*w, map);
    std::printf("labels n=%d set=pile hide_overlaps drawn=%zu overlapping=%zu ms=%.3f\n", kPile, on.drawn,
                on.overlapping, msWith(*w, map, SpreadPass::Fast, kSpreadWorkCap));
  }
  shared = UiShared{};
  ImGui::DestroyContext();
  return 0;
}
