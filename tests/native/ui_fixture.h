// Headless driver for the map interface: a real ImGui context with a built
// font atlas and no renderer, stepped frame by frame with scripted mouse input.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "core/popout_window.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "support/headless_ui.h"
#include "support/ui_items.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"
#include "ui/ui_assert.h"

inline void setList(std::vector<TextSlot>& list, std::initializer_list<const char*> names) {
  list.clear();
  for (const char* n : names) {
    TextSlot slot = {};
    std::strncpy(slot.text, n, sizeof(slot.text) - 1);
    list.push_back(slot);
  }
}

struct MapUiHarness {
  ImGuiContext* ctx = nullptr;
  PopoutWindow window;
  ThemePalette palette = kDefaultThemePalette;
  ImVec2 origin{0.0f, 0.0f};
  float width = 800.0f, height = 600.0f;
  bool reserveCorner = false, inGame = false;
  float alpha = 1.0f;
  int assertsAtStart = 0;

  MapUiHarness() {
    assertsAtStart = uiAssertFailures();
    ctx = makeHeadlessUiContext();
    uiItemsClear();
    uiItemsEnable();
    ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 1024.0f);
    useDarkTestStyle();
    // a colour no other part of a menu uses, so outlines can tell separators
    // from window borders
    ImGui::GetStyle().Colors[ImGuiCol_Separator] = ImVec4(0.2f, 0.8f, 0.4f, 1.0f);
  }
  ~MapUiHarness() {
    EXPECT_EQ(uiAssertFailures(), assertsAtStart) << "a UI-library assertion failed";
    ImGui::DestroyContext(ctx);
    uiItemsClear();
  }
  MapUiHarness(const MapUiHarness&) = delete;
  MapUiHarness& operator=(const MapUiHarness&) = delete;

  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ImGui::NewFrame();
      drawMapUi(window, origin, width, height, reserveCorner, inGame, palette, alpha, 1.0f);
      ImGui::Render();
    }
  }
  void moveTo(ImVec2 p, int frames = 1) {
    ImGui::GetIO().MousePos = p;
    frame(frames);
  }
  void button(int b, bool down) {
    ImGui::GetIO().MouseDown[b] = down;
    frame();
  }
  void click(ImVec2 p, int b = 0) {
    moveTo(p);
    button(b, true);
    button(b, false);
  }
  // Press at `from`, move through `steps` frames to `to`, release there.
  void drag(ImVec2 from, ImVec2 to, int steps = 6) {
    moveTo(from);
    button(0, true);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      moveTo(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    button(0, false);
  }

  static ImVec2 centre(const UiItemRecord& r) {
    return ImVec2((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f);
  }
  const UiItemRecord* shown(const std::string& label) const { return uiFindShownItem(label); }
  // Hovers each menu of the path in turn (menus open on hover), then waits for
  // the last one to be laid out. False when a label was not shown.
  bool openPath(std::initializer_list<const char*> path) {
    if (ctx->OpenPopupStack.Size > 0) {  // a click on the bare map closes what is open
      click(ImVec2(1, 1));
      frame(2);
    }
    const UiItemRecord* cfg = shown("\xE2\x9A\x99##cfg");
    if (!cfg) {
      frame(2);
      cfg = shown("\xE2\x9A\x99##cfg");
    }
    if (!cfg) return false;
    click(centre(*cfg));
    frame(2);
    for (const char* label : path) {
      const UiItemRecord* r = shown(label);
      if (!r) return false;
      moveTo(centre(*r), 3);
    }
    return true;
  }
  bool clickItem(const std::string& label) {
    const UiItemRecord* r = shown(label);
    if (!r) return false;
    click(centre(*r));
    return true;
  }
  // x inside a slider's frame at fraction t of its usable range.
  static float sliderX(const UiItemRecord& r, float t) {
    const float grab = ImGui::GetStyle().GrabMinSize, pad = 2.0f;
    const float usable = (r.max.x - r.min.x) - 2 * pad - grab;
    // the UI library floors the pointer position: aim at the nearest pixel
    return std::round(r.min.x + pad + grab * 0.5f + usable * t);
  }
  // Centre x of a slider's grab as drawn in the last frame (not while active).
  static float grabCentreX(const UiItemRecord& r) {
    ImGuiWindow* w = ImGui::FindWindowByName(r.window.c_str());
    const ImU32 col = ImGui::GetColorU32(ImGuiCol_SliderGrab);
    float sum = 0.0f;
    int n = 0;
    if (w)
      for (const ImDrawVert& v : w->DrawList->VtxBuffer)
        if (v.col == col && v.pos.x >= r.min.x && v.pos.x <= r.max.x && v.pos.y >= r.min.y &&
            v.pos.y <= r.max.y) {
          sum += v.pos.x;
          ++n;
        }
    return n ? sum / n : -1.0f;
  }
  // Items submitted this frame by the window that submitted `label`.
  std::vector<const UiItemRecord*> siblingsOf(const std::string& label) const {
    std::vector<const UiItemRecord*> out;
    const UiItemRecord* r = shown(label);
    if (!r) return out;
    for (const UiItemRecord& i : uiItems())
      if (i.window == r->window && i.frame == ctx->FrameCount) out.push_back(&i);
    std::sort(out.begin(), out.end(),
              [](const UiItemRecord* a, const UiItemRecord* b) { return a->order < b->order; });
    return out;
  }
  std::vector<InputEvent> drain() {
    InputEvent out[kInputEventQueueCapacity];
    const int n = popEvents(window.events, out, kInputEventQueueCapacity);
    return std::vector<InputEvent>(out, out + n);
  }
  ImGuiWindow* imguiWindow(const char* name) const { return ImGui::FindWindowByName(name); }
  bool submittedThisFrame(const char* name) const {
    ImGuiWindow* w = imguiWindow(name);
    return w && w->Active;
  }
};

inline InputEvent uiCommand(int code, float a = 0.0f, float b = 0.0f) {
  InputEvent e{};
  e.kind = 6;
  e.x = static_cast<float>(code);
  e.y = a;
  e.value = b;
  return e;
}

inline bool operator==(const InputEvent& l, const InputEvent& r) {
  return l.kind == r.kind && l.x == r.x && l.y == r.y && l.value == r.value;
}
inline void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << "{" << e.kind << ", " << e.x << ", " << e.y << ", " << e.value << "}";
}
