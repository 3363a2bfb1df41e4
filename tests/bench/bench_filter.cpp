// Benchmark of the Jump menu's filter at 4096 names: four views side by side
// in one run, each with the menu open, one frame of each per round. Native,
// single thread, no renderer. Prints, per view, its frame's time, its ratio
// to the menu with nothing typed, and what its frames allocate:
//   filter names=4096 case=no_text us=.. ratio=1.000 allocations_per_frame=..
//   filter names=4096 case=text_standing ...   ("ore" typed once)
//   filter names=4096 case=typing ...          (a character typed or erased every frame)
//   filter names=4096 case=list_stored ...     (the host stores the list again every frame)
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
#include "imgui_internal.h"
#include "render/view_frame_state.h"
#include "support/shared_ui_stand_in.h"
#include "support/ui_items.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"
#include "bench/counted_allocations.h"

namespace {

constexpr float kW = 900.0f, kH = 700.0f;
constexpr int kNames = 4096;

enum class Case { NoText, TextStanding, Typing, ListStored };
const char* const kCaseNames[] = {"no_text", "text_standing", "typing", "list_stored"};

struct View {
  Case what;
  std::unique_ptr<PopoutWindow> w = std::make_unique<PopoutWindow>();
  ImVec2 mouse{-1, -1};
  bool down = false;
  int frames = 0;
};

void frame(View& v, UiKeyboardFrame keys = {}) {
  const UiViewFrame f(viewFrameState(*v.w).uiView);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kW, kH);
  io.MousePos = v.mouse;
  io.MouseDown[0] = v.down;
  viewFrameState(*v.w).viewKeys.frame = keys;
  ImGui::NewFrame();
  drawMapUi(*v.w, ImVec2(0, 0), kW, kH, false, false, kDefaultThemePalette, 1.0f, 1.0f);
  ImGui::Render();
}

UiKeyboardFrame typed(const char* text) {
  UiKeyboardFrame k;
  for (const char* c = text; *c; ++c) k.chars[k.charCount++] = static_cast<unsigned char>(*c);
  return k;
}
UiKeyboardFrame pressed(UiKey key) {
  UiKeyboardFrame k;
  k.pressed = static_cast<uint8_t>(1u << static_cast<unsigned>(key));
  return k;
}

ImVec2 centre(const UiItemRecord& r) { return ImVec2((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2); }

// The settings popup opened by a click on its button, then the Jump menu by
// hovering its row; the item hooks are on only for this.
bool openJumpMenu(View& v) {
  uiItemsClear();
  {
    const UiViewFrame f(viewFrameState(*v.w).uiView);
    uiItemsEnable();
  }
  frame(v);
  frame(v);
  const UiItemRecord* gear = uiFindItem("\xE2\x9A\x99##cfg");
  if (!gear) return false;
  v.mouse = centre(*gear);
  frame(v);
  v.down = true;
  frame(v);
  v.down = false;
  frame(v);
  frame(v);
  const UiItemRecord* jump = uiFindItem("Jump to Location");
  if (!jump) return false;
  v.mouse = centre(*jump);
  for (int i = 0; i < 3; ++i) frame(v);
  const UiItemRecord* field = uiFindItem("##filter");
  const UiViewFrame f(viewFrameState(*v.w).uiView);
  const bool open = field && field->frame == ImGui::GetFrameCount();  // shown in the last frame
  ImGui::GetCurrentContext()->TestEngineHookItems = false;
  return open;
}

void storeNames(PopoutWindow& w) {
  std::lock_guard<std::mutex> lock(w.locationListMutex);
  w.locationList.resize(kNames);
  for (int i = 0; i < kNames; ++i) {
    if (i % 97 == 0)
      std::snprintf(w.locationList[i].text, kListSlotBytes, "Ore Dock %d", i);
    else
      std::snprintf(w.locationList[i].text, kListSlotBytes, "Siding %04d West", i);
  }
  ++w.locationListVersion;
}

// One frame of a view as its case has it.
void step(View& v) {
  switch (v.what) {
    case Case::NoText:
    case Case::TextStanding:
      frame(v);
      break;
    case Case::Typing:
      frame(v, v.frames % 2 ? typed("e") : pressed(UiKey::Backspace));
      break;
    case Case::ListStored:
      storeNames(*v.w);  // the same names, stored again
      frame(v);
      break;
  }
  ++v.frames;
}

double microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main() {
  ImGui::SetAllocatorFunctions(countedAlloc, countedFree);
  auto ui = std::make_unique<SharedUiStandIn>();
  std::vector<View> views;
  for (Case c : {Case::NoText, Case::TextStanding, Case::Typing, Case::ListStored}) views.push_back(View{c});
  for (View& v : views) {
    storeNames(*v.w);
    if (!openJumpMenu(v)) {
      std::printf("filter case=%s: the Jump menu did not open\n", kCaseNames[int(v.what)]);
      return 1;
    }
    if (v.what != Case::NoText) frame(v, typed("ore"));
  }
  for (int r = 0; r < 60; ++r)
    for (View& v : views) step(v);

  using Clock = std::chrono::steady_clock;
  std::vector<Clock::duration> spent(views.size());
  std::vector<size_t> allocated(views.size());
  int rounds = 0;
  auto total = [&] {
    Clock::duration t{};
    for (auto d : spent) t += d;
    return microseconds(t);
  };
  while (rounds < 50 || (total() < 2000000.0 && rounds < 20000)) {
    for (size_t i = 0; i < views.size(); ++i) {
      const size_t before = allocations;
      const auto t0 = Clock::now();
      step(views[i]);
      spent[i] += Clock::now() - t0;
      allocated[i] += allocations - before;
    }
    ++rounds;
  }
  const double base = microseconds(spent[0]) / rounds;
  for (size_t i = 0; i < views.size(); ++i) {
    const double us = microseconds(spent[i]) / rounds;
    std::printf("filter names=%d case=%s us=%.1f ratio=%.3f allocations_per_frame=%.3f\n", kNames,
                kCaseNames[int(views[i].what)], us, us / base, double(allocated[i]) / rounds);
  }
  views.clear();
  destroyRetiredUiViews();
  ui.reset();
  return 0;
}
