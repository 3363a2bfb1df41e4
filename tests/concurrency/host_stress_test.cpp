// Everything at once, as a busy host and the engine do it: host threads call
// the exports on ids that are being erased and registered anew, while a
// render stand-in draws the interface (its list menus open, their entries
// clicked) and the labels of whichever record it finds, and the overlay.
// Run under ThreadSanitizer; bounded by frame and call counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/window_registry.h"
#include "imgui.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_state.h"
#include "overlay/overlay_window.h"
#include "render/track_label_draw.h"
#include "render/ui_input.h"
#include "support/headless_ui.h"
#include "support/ui_items.h"
#include "theme/theme.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"
#include "ui/ui_assert.h"
#include "vantor_native.h"

namespace {

constexpr int kSlots = 4;
constexpr int kFrames = 1200;
constexpr int kHostThreads = 3;

// The ids the host currently knows; the churn thread replaces them.
std::atomic<int32_t> slots[kSlots];

int32_t someId(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  return slots[(seed >> 16) % kSlots].load();
}

const KXP_Char16* host(const char16_t* s) { return reinterpret_cast<const KXP_Char16*>(s); }

std::atomic<int> listCommands{0};  // entries clicked in the list menus, as polled

void hostCalls(unsigned seed, const std::atomic<bool>& stop, std::atomic<int>& badEvents) {
  const float x[] = {0.2f, 0.5f, 0.8f}, y[] = {0.5f, 0.4f, 0.6f}, angle[] = {0, 30, -45};
  const float px[] = {0.1f, 0.5f, 0.9f}, py[] = {0.1f, 0.5f, 0.9f};
  const int first[] = {0, 1, 2}, count[] = {1, 1, 1};
  ThemePalette palette = kDefaultThemePalette;
  for (int call = 0; call < 200000 && !stop.load(); ++call) {
    const int32_t id = someId(seed);
    switch (call % 12) {
      case 0: KXPOPOUT_SetLocoList(id, host(call % 24 ? u"GP9 #12\nSW1500\nRS3" : u"")); break;
      case 1: KXPOPOUT_SetLocationList(id, host(u"Yard\nMill\nDepot\nHarbour")); break;
      case 2: KXPOPOUT_SetStatusText(id, host(u"Speed 40")); break;
      case 3:
        KXPOPOUT_SetTrackLabels(id, host(u"Mill\nYard\nDock"), x, y, px, py, first, count, angle,
                                nullptr, 1 + call % 3);
        break;
      case 4:
        KXPOPOUT_SetTrackLabelStyle(id, 10.0f + call % 20, 1.5f, 3000, true, call & 1, call & 2,
                                    true, 150, 200, true, true, true, true, 200, 8000, call & 4, 8);
        break;
      case 5:
        palette.accent.r = static_cast<float>(call % 100) / 100.0f;
        KXPOPOUT_SetTheme(reinterpret_cast<const KXP_ThemePalette*>(&palette), call % 6);
        break;
      case 6:
        KXPOPOUT_SetMapRotation(id, static_cast<float>(call % 360));
        KXPOPOUT_SetTerravueInstalled(id, true);
        KXPOPOUT_SetTVState(id, call, 0.5f, 0.6f, 1.0f, 0.3f);
        break;
      case 7: {
        int w = 0, h = 0, follow = 0, sync = 0;
        float rotation = 0, zoom = 0;
        KXPOPOUT_GetWindowSize(id, &w, nullptr);
        KXPOPOUT_GetPersistedState(id, &follow, &sync, &rotation, &zoom);
        break;
      }
      case 8: {
        InputEvent out[16];
        const int n = KXPOPOUT_PollInputEvents(id, out, 16);
        for (int i = 0; i < n; ++i) {
          if (out[i].kind != 6 || !(out[i].x >= 1.0f && out[i].x <= 47.0f)) badEvents.fetch_add(1);
          if (out[i].x == 5.0f || out[i].x == 6.0f) listCommands.fetch_add(1);
        }
        break;
      }
      case 9:
        KXPOPOUT_SetOverlayInput(1024, 768, static_cast<float>(call % 1024), 300, call & 1, 0, 0);
        KXPOPOUT_SetOverlayAlpha(0.5f + static_cast<float>(call % 50) / 100.0f);
        break;
      case 10: {
        InputEvent out[8];
        KXPOPOUT_PollOverlayInput(out, 8);
        float a, b;
        KXPOPOUT_GetOverlayMouseMapPos(&a, &b);
        KXPOPOUT_GetOverlayMapView(&a, nullptr);
        break;
      }
      default:
        KXPOPOUT_SetTrackLabelsEnabled(id, call % 5 != 0);
        KXPOPOUT_SetFollowPlayer(id, call & 1);
        break;
    }
  }
}

// The stand-in's pointer: opens the settings popup, walks into a list menu
// (at the top level, or inside "Terravue" when the record has it), clicks an
// entry, and starts over; also when what it looks for is not shown.
struct PointerScript {
  int step = 0, wait = 0;
  bool left = false;
  ImVec2 pos{5, 5};
  // Aims at label if the last frame showed it; false when it did not.
  bool aim(const char* label) {
    const UiItemRecord* item = uiFindShownItem(label);
    if (!item) return false;
    pos = ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2);
    return true;
  }
  void next() {
    static const char* const kSteps[] = {"\xE2\x9A\x99##cfg", "Terravue", "Jump to Location", "Yard"};
    const bool click = step == 0 || step == 3;
    if (left) {  // released in the frame after the press
      left = false;
      step = (step + 1) % 4, wait = 0;
      return;
    }
    if (++wait > 12) step = 0, wait = 0;  // lost: from the start
    if (!aim(kSteps[step])) {
      if (step == 1) step = 2, wait = 0;  // no companion mod: the list menu is at the top
      return;
    }
    if (click && wait >= 2) left = true;  // pressed where it aimed a frame ago
    if (!click && wait >= 3) step = (step + 1) % 4, wait = 0;
  }
};

TEST(HostStress, ExportsOnChurningRecordsWhileTheRendererDrawsThemAll) {
  for (auto& s : slots) {
    const int32_t id = drawWindowId();
    registryInsert(id, makePopoutWindow());
    s.store(id);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> badEvents{0}, framesDrawn{0}, uiFailures{0};

  std::thread render([&] {
    ImGuiContext* context = makeHeadlessUiContext();
    uiItemsClear();
    uiItemsEnable();
    useDarkTestStyle();
    InitTheme();
    uint32_t appliedTheme = 0;
    ApplyCurrentTheme(appliedTheme);
    ImGuiContext* overlayContext = makeHeadlessUiContext(ImGui::GetIO().Fonts);
    ImGui::SetCurrentContext(context);
    const int assertsBefore = uiAssertFailures();
    int textureStandIn = 0;
    KXPOPOUT_SetOverlayVisible(1);
    KXPOPOUT_SetOverlayMapTexture(&textureStandIn, 0, 0, 1, 1);
    auto view = [](void*) { return reinterpret_cast<ImTextureID>(intptr_t{0x1234}); };
    PointerScript pointer;
    for (int frame = 0; frame < kFrames; ++frame) {
      const ThemePalette palette = FetchTheme(appliedTheme);
      if (frame % 5 == 4) {  // an overlay frame between window frames, in a context
        ImGui::SetCurrentContext(overlayContext);  // of its own so the pointer script
        feedOverlayInput(overlayState, 1024, 768);  // keeps its menus open
        ImGui::NewFrame();
        const WindowRef overlayRecord = registryFind(overlayWindowHandle(overlayState));
        drawOverlayWindow(overlayState, overlayRecord.get(), palette, view, 1.0f);
        ImGui::Render();
        ImGui::SetCurrentContext(context);
        continue;
      }
      // a frame keeps its record alive even if the host erases it meanwhile
      const WindowRef w = registryFind(slots[(frame / 16) % kSlots].load());
      if (!w) continue;
      pointer.next();
      feedUiInput(800, 600, pointer.pos.x, pointer.pos.y, pointer.left, false, 0);
      ImGui::NewFrame();
      drawMapUi(*w, ImVec2(0, 0), 800, 600, false, false, palette, 1.0f, 1.0f);
      DrawTrackLabels(*w, ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(800, 600));
      ImGui::Render();
      framesDrawn.fetch_add(1);
    }
    uiFailures = uiAssertFailures() - assertsBefore;
    stop = true;
    uiItemsClear();
    ImGui::DestroyContext(overlayContext);
    ImGui::DestroyContext(context);
  });

  std::vector<std::thread> hosts;
  for (int t = 0; t < kHostThreads; ++t) hosts.emplace_back(hostCalls, 7u + t, std::cref(stop), std::ref(badEvents));

  // erased and registered anew, under fresh ids, until the renderer is done:
  // the first two slots all the time, the others once per 200 frames, so
  // those records live long enough for their list menus to be walked
  std::thread churn([&] {
    int stableRound = 0;
    for (unsigned round = 0; round < 1000000 && !stop.load(); ++round) {
      int slot = round % 2;
      if (framesDrawn.load() / 200 > stableRound) slot = 2 + stableRound++ % 2;
      const int32_t fresh = drawWindowId();
      registryInsert(fresh, makePopoutWindow());
      registryErase(slots[slot].exchange(fresh));
      std::this_thread::yield();
    }
  });

  render.join();
  churn.join();
  for (auto& t : hosts) t.join();
  EXPECT_EQ(badEvents.load(), 0);
  EXPECT_EQ(uiFailures.load(), 0);
  EXPECT_GT(framesDrawn.load(), kFrames / 2);
  EXPECT_GT(listCommands.load(), 0) << "no list entry was clicked: the list menus were not walked";
  for (auto& s : slots) registryErase(s.exchange(0));
  registryErase(overlayState.overlayWindowId.load());
  KXPOPOUT_SetOverlayVisible(0);
  {  // the theme back to the load state for whatever runs next
    std::lock_guard<std::mutex> lock(themeMutex);
    themePalette = ThemePalette{};
  }
  themeIndex.exchange(0);
}

}  // namespace
