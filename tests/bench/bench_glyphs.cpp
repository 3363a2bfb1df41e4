// Benchmark of the first use of new characters: the host sends a location
// list with 200 Han characters not used before while the render thread draws
// a view 60 times a second, and the font atlas with their glyphs is built on
// the builder's thread (the system's fonts stand in as the Debian font
// files). Measures the host call, the render thread's frames until the
// glyphs show (and the worst of them, the one that takes the new atlas into
// use included), and what steady frames allocate afterwards; the renderer's
// texture upload is not part of this native run. Native, unsanitized. Prints:
//   glyphs new=200 host_call_us=.. frames_until_shown=.. worst_frame_us=.. steady_frame_us=..
//     ratio=.. (worst over steady) build_ms=.. steady_allocations_per_frame=..
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "core/glyph_demand.h"
#include "core/window_registry.h"
#include "imgui.h"
#include "render/glyph_atlas_builder.h"
#include "render/view_frame_state.h"
#include "support/drawn_text.h"
#include "support/file_font_catalog.h"
#include "support/shared_ui_stand_in.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"
#include "vantor_native.h"
#include "bench/counted_allocations.h"

namespace {

constexpr float kW = 900.0f, kH = 700.0f;
constexpr int kNewCharacters = 200;
using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void viewFrame(PopoutWindow& w) {
  const UiViewFrame f(viewFrameState(w).uiView, 1.0f);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kW, kH);
  io.MousePos = ImVec2(-1, -1);
  ImGui::NewFrame();
  drawMapUi(w, ImVec2(0, 0), kW, kH, false, false, kDefaultThemePalette, 1.0f, 1.0f);
  ImGui::Render();
}

bool allShown() {
  const ImFont* font = uiShared().fonts[0];
  for (uint32_t cp = 0x5000; cp < 0x5000 + kNewCharacters; ++cp)
    if (!font->FindGlyphNoFallback(static_cast<ImWchar>(cp))) return false;
  return true;
}

}  // namespace

int main() {
  ImGui::SetAllocatorFunctions(countedAlloc, countedFree);
  SharedUiStandIn ui(testFontRecipe());
  setGlyphAtlasBuildsInline(false);  // the builder's own thread, as in the library
  WindowRef window = makePopoutWindow();
  const int32_t id = 77;
  registryInsert(id, window);
  KXPOPOUT_SetStatusText(id, reinterpret_cast<const KXP_Char16*>(u"Ironvale - 42 trains"));
  for (int i = 0; i < 120; ++i) viewFrame(*window);  // settled, Latin only

  // 40 names of five new characters each
  std::u16string list;
  for (int n = 0; n < kNewCharacters / 5; ++n) {
    if (n) list += u'\n';
    list += u"Stop ";
    for (int k = 0; k < 5; ++k) list += char16_t(0x5000 + 5 * n + k);
  }
  const auto t0 = Clock::now();
  KXPOPOUT_SetLocationList(id, reinterpret_cast<const KXP_Char16*>(list.c_str()));
  const double hostUs = microseconds(Clock::now() - t0);

  // the render thread at 60 frames a second until the glyphs show
  int frames = 0;
  double worstUs = 0.0;
  const auto start = Clock::now();
  auto next = start;
  while (!allShown() && Clock::now() - start < std::chrono::seconds(30)) {
    std::this_thread::sleep_until(next);
    next += std::chrono::microseconds(16667);
    const auto f0 = Clock::now();
    viewFrame(*window);
    worstUs = std::max(worstUs, microseconds(Clock::now() - f0));
    ++frames;
  }
  const double buildMs = uiShared().built ? uiShared().built->buildMs : 0.0;

  // steady frames afterwards
  for (int i = 0; i < 60; ++i) viewFrame(*window);
  const size_t counted = allocations.load();
  constexpr int kSteady = 300;
  const auto s0 = Clock::now();
  for (int i = 0; i < kSteady; ++i) viewFrame(*window);
  const double steadyUs = microseconds(Clock::now() - s0) / kSteady;
  std::printf("glyphs new=%d shown=%s host_call_us=%.0f frames_until_shown=%d worst_frame_us=%.0f "
              "steady_frame_us=%.1f ratio=%.1f build_ms=%.1f steady_allocations_per_frame=%.3f\n",
              kNewCharacters, allShown() ? "yes" : "no", hostUs, frames, worstUs, steadyUs, worstUs / steadyUs, buildMs,
              double(allocations.load() - counted) / kSteady);
  registryErase(id);
  return 0;
}
