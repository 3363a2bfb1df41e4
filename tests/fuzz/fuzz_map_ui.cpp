// The map interface fed by a hostile host and walked by a mouse: lists,
// status, view state, slider fields, label style and palette through the
// exports, then frames with the pointer moved to places or to the items of
// the last frame, buttons and wheel. Every frame must pass without a UI
// assertion, and the window's queue must hold only commands 1 to 47 whose
// list positions name an entry.
#include <cstdint>
#include <string>

#include "core/window_registry.h"
#include "fuzz_check.h"
#include "fuzz_ui.h"
#include "render/track_label_draw.h"
#include "render/ui_input.h"
#include "theme/theme.h"
#include "ui/map_ui.h"
#include "vantor_native.h"

namespace {

// The pointer borrows the string's buffer. For a temporary, as in hostCall, it is good only until
// the end of the full call expression, so never store the result in a variable.
const KXP_Char16* host(const std::u16string& s) { return reinterpret_cast<const KXP_Char16*>(s.c_str()); }

// Locks only the chosen list, and only while its size is read, so the two calls made for one check
// never hold both mutexes at once.
size_t listSize(PopoutWindow& w, bool locos) {
  std::lock_guard<std::mutex> lock(locos ? w.locoListMutex : w.locationListMutex);
  return (locos ? w.locoList : w.locationList).size();
}

// One host call chosen by the input, with its arguments.
void hostCall(FuzzedDataProvider& in, int id) {
  // The range ends at 9 and cases 0 to 8 are named, so the default stands for 9 alone. Raise the
  // upper bound when adding a case, or one of them is never reached.
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: KXPOPOUT_SetLocoList(id, host(fuzzHostText(in, 600))); break;
    case 1: KXPOPOUT_SetLocationList(id, host(fuzzHostText(in, 600))); break;
    case 2: KXPOPOUT_SetStatusText(id, host(fuzzHostText(in, 300))); break;
    case 3:
      KXPOPOUT_SetMapRotation(id, fuzzHostFloat(in, -720.0f, 720.0f));
      KXPOPOUT_SetMapSyncPlayer(id, in.ConsumeBool());
      KXPOPOUT_SetFollowPlayer(id, in.ConsumeBool());
      break;
    case 4:
      KXPOPOUT_SetTerravueInstalled(id, in.ConsumeBool());
      KXPOPOUT_SetTerravueCaps(id, in.ConsumeBool(), in.ConsumeBool());
      break;
    case 5:
      KXPOPOUT_SetTVState(id, in.ConsumeIntegral<int>(), fuzzHostFloat(in, 0.0f, 2.0f),
                          fuzzHostFloat(in, 0.0f, 2.0f), fuzzHostFloat(in, 0.0f, 3.0f),
                          fuzzHostFloat(in, 0.0f, 2.0f));
      break;
    case 6:
      KXPOPOUT_SetIconCullingState(id, in.ConsumeBool(), fuzzHostFloat(in, 0.0f, 1.0f),
                                   in.ConsumeBool(), fuzzHostFloat(in, 0.0f, 4.0f), in.ConsumeBool(),
                                   in.ConsumeBool(), fuzzHostFloat(in, 0.0f, 12.0f));
      break;
    case 7:
      KXPOPOUT_SetTrackLabelStyle(
          id, fuzzHostFloat(in, 0.0f, 40.0f), fuzzHostFloat(in, 0.0f, 5.0f),
          fuzzHostFloat(in, 0.0f, 9000.0f), in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(),
          in.ConsumeBool(), fuzzHostFloat(in, 0.0f, 9000.0f), fuzzHostFloat(in, 0.0f, 9000.0f),
          in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(),
          fuzzHostFloat(in, 0.0f, 9000.0f), fuzzHostFloat(in, 0.0f, 9000.0f), in.ConsumeBool(),
          fuzzHostFloat(in, 0.0f, 40.0f));
      KXPOPOUT_SetTrackLabelsEnabled(id, in.ConsumeBool());
      break;
    case 8: {
      KXP_ThemePalette p;
      // All colours are filled before the choice below, so a null palette uses up the same input
      // for them as a real one.
      for (auto& colour : p.rgba)
        for (float& c : colour) c = fuzzHostFloat(in, 0.0f, 1.0f);
      // The one call here without a window id.
      KXPOPOUT_SetTheme(in.ConsumeBool() ? &p : nullptr, in.ConsumeIntegral<int>());
      break;
    }
    default: {
      // Two fixed names come first, so both labels have a name whatever the fuzzed text holds;
      // that text only adds to the end.
      const std::u16string names = u"Mill\nYard\n" + fuzzHostText(in, 40);
      const float x[] = {fuzzHostFloat(in, 0, 1), 0.5f}, y[] = {fuzzHostFloat(in, 0, 1), 0.5f};
      const float px[] = {0.4f, fuzzHostFloat(in, 0, 1)}, py[] = {0.4f, fuzzHostFloat(in, 0, 1)};
      // The runs are element 0 and element 1, one each, which stays inside the two-element px and
      // py. Another label means growing every array here and the final 2 of the call together.
      const int first[] = {0, 1}, count[] = {1, 1};
      const float angle[] = {fuzzHostFloat(in, -180, 180), 90.0f};
      const float scale[] = {fuzzHostFloat(in, 0, 2), 1.0f};
      KXPOPOUT_SetTrackLabels(id, host(names), x, y, px, py, first, count, angle,
                              in.ConsumeBool() ? scale : nullptr, 2);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const float width = in.ConsumeFloatingPointInRange<float>(0.0f, 1600.0f);
  const float height = in.ConsumeFloatingPointInRange<float>(0.0f, 1200.0f);
  const bool reserveCorner = in.ConsumeBool(), inGame = in.ConsumeBool();
  const float alpha = in.ConsumeFloatingPointInRange<float>(0.0f, 1.0f);
  const ImVec2 origin(in.ConsumeFloatingPointInRange<float>(0.0f, 200.0f),
                      in.ConsumeFloatingPointInRange<float>(0.0f, 200.0f));

  // Declared before the window, so it is destroyed after the local window reference. The display
  // reaches to the map's far corner: origin 200 and width 1600 give 1800.
  FuzzUi ui(origin.x + width, origin.y + height);
  const int32_t id = drawWindowId();
  WindowRef window = makePopoutWindow();
  // The exports find the window by id, so it must be registered before the first hostCall; the
  // drawing below uses the reference directly.
  registryInsert(id, window);

  // Starts outside the display, so nothing is hovered until a step moves the pointer.
  float mouseX = -1.0f, mouseY = -1.0f;
  bool left = false, right = false;
  // A drained provider returns the lowest value of each range, which would repeat case 0 to no
  // purpose, so the loop stops there; 200 bounds the time one input takes.
  for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
    // Set anew each step, so a wheel turn lasts one frame, while pointer and buttons persist.
    int32_t wheel = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0:
        mouseX = fuzzHostFloat(in, -10.0f, origin.x + width + 10.0f);
        mouseY = fuzzHostFloat(in, -10.0f, origin.y + height + 10.0f);
        break;
      case 1: {  // onto an item of the last frame: menus and sliders are reached
        const std::vector<ImVec2>& items = fuzzItemCentres();
        // No frame has been drawn at the first step, and with an empty list size() - 1 would wrap
        // to a huge index.
        if (!items.empty()) {
          const ImVec2 c = items[in.ConsumeIntegralInRange<size_t>(0, items.size() - 1)];
          mouseX = c.x + in.ConsumeIntegralInRange<int>(-3, 3);
          mouseY = c.y + in.ConsumeIntegralInRange<int>(-3, 3);
        }
        break;
      }
      // A toggle keeps the button down across frames: steps 2, 0, 2 press, drag and release.
      case 2: left = !left; break;
      case 3: right = !right; break;
      case 4: wheel = in.ConsumeIntegralInRange<int32_t>(-480, 480); break;
      case 5: hostCall(in, id); break;
      default: break;  // another frame as it is
    }
    const ThemePalette palette = FetchTheme(ui.appliedTheme);
    // Input goes in before NewFrame, which is where ImGui takes it up for the frame.
    feedUiInput(origin.x + width, origin.y + height, mouseX, mouseY, left, right, wheel);
    ImGui::NewFrame();
    drawMapUi(*window, origin, width, height, reserveCorner, inGame, palette, alpha, 1.0f);
    // Must stay between NewFrame and Render; the foreground list puts the labels above every
    // window.
    DrawTrackLabels(*window, ImGui::GetForegroundDrawList(), origin, ImVec2(width, height));
    ImGui::Render();
    checkDrawnFrame(ui);
    // Checked before another hostCall can replace a list, because a position means something only
    // against the list it was picked from.
    checkCommands(window->events, listSize(*window, true), listSize(*window, false));
  }
  // Inputs share one process, so each must take its window out of the registry again.
  registryErase(id);
  return 0;
}
