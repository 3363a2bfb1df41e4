// The overlay's exports and its frame: setters with any floats and flags,
// frames drawn as the overlay's render event draws them (the part without
// Direct3D), the getters and both polls. Every frame must pass without a UI
// assertion; the overlay's own queue holds only map events (kinds 0, 1, 2, 4,
// 5), its record's only commands 1 to 47; the getters write only where they
// were given a place.
#include <cmath>
#include <cstdint>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "fuzz_check.h"
#include "fuzz_ui.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_state.h"
#include "overlay/overlay_window.h"
#include "theme/theme.h"
#include "vantor_native.h"

namespace {

int hostTexture = 0;  // stands for the engine's map texture
bool viewsFail = false;
ImTextureID makeView(void*) {
  return viewsFail ? nullptr : reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x1234));
}

// Each input starts from the state a freshly loaded library has.
void resetOverlayState() {
  OverlayState& s = overlayState;
  atomicStore(s.overlayVisible, false);
  atomicStore(s.overlayAlpha, 1.0f);
  atomicStore(s.overlayMapAlpha, 1.0f);
  atomicStore(s.overlayBgAlpha, 1.0f);
  atomicStore(s.overlayMapTexture, nullptr);
  atomicStore(s.overlayMapU0, 0.0f);
  atomicStore(s.overlayMapV0, 1.0f);
  atomicStore(s.overlayMapU1, 1.0f);
  atomicStore(s.overlayMapV1, 0.0f);
  atomicStore(s.overlayDisplayWidth, 0.0f);
  atomicStore(s.overlayDisplayHeight, 0.0f);
  atomicStore(s.overlayMouseX, -1.0f);
  atomicStore(s.overlayMouseY, -1.0f);
  atomicStore(s.overlayLeftDown, false);
  atomicStore(s.overlayRightDown, false);
  atomicStore(s.overlayWheelDelta, 0);
  atomicStore(s.overlayWantsMouse, false);
  atomicStore(s.overlayMapOriginX, -1.0f);
  atomicStore(s.overlayMapOriginY, -1.0f);
  atomicStore(s.overlayMapWidth, 0.0f);
  atomicStore(s.overlayMapHeight, 0.0f);
  registryErase(s.overlayWindowId.exchange(0));  // the next frame makes a fresh record
  InputEvent drain[kInputEventQueueCapacity];
  popEvents(s.overlayEvents, drain, kInputEventQueueCapacity);
}

// The render event's frame without the device: drawn only while visible and
// with a display size above 0.
void overlayFrame(FuzzUi& ui) {
  OverlayState& s = overlayState;
  if (!s.overlayVisible.load()) return;
  const float w = s.overlayDisplayWidth.load(), h = s.overlayDisplayHeight.load();
  if (!(w > 0.0f && h > 0.0f)) return;
  // found before the frame, as the overlay frame does
  const WindowRef record = registryFind(overlayWindowHandle(s));
  const ThemePalette palette = FetchTheme(ui.appliedTheme);
  feedOverlayInput(s, w, h);
  ImGui::NewFrame();
  drawOverlayWindow(s, record.get(), palette, makeView, 1.0f);
  ImGui::Render();
  atomicStore(s.overlayWantsMouse, ImGui::GetIO().WantCaptureMouse);
  checkDrawnFrame(ui);
}

void pollOverlay(FuzzedDataProvider& in) {
  InputEvent out[kInputEventQueueCapacity + 1];
  const int asked = in.ConsumeIntegralInRange<int>(-2, kInputEventQueueCapacity + 1);
  const int n = KXPOPOUT_PollOverlayInput(in.ConsumeBool() ? out : nullptr, asked);
  FUZZ_CHECK(n >= 0 && n <= (asked > 0 ? asked : 0));
  for (int i = 0; i < n; ++i) {
    const int k = out[i].kind;
    FUZZ_CHECK(k == 0 || k == 1 || k == 2 || k == 4 || k == 5);
  }
}

void pollRecord(FuzzedDataProvider& in) {
  const int id = overlayState.overlayWindowId.load();
  InputEvent out[kInputEventQueueCapacity];
  const int n = KXPOPOUT_PollInputEvents(id, out, in.ConsumeIntegralInRange<int>(0, kInputEventQueueCapacity));
  for (int i = 0; i < n; ++i) {
    FUZZ_CHECK(out[i].kind == 6);
    FUZZ_CHECK(out[i].x >= 1.0f && out[i].x <= 47.0f && out[i].x == std::floor(out[i].x));
  }
}

void getters(FuzzedDataProvider& in) {
  float a = 12345.0f, b = 12345.0f;
  const bool giveA = in.ConsumeBool(), giveB = in.ConsumeBool();
  if (in.ConsumeBool()) {
    KXPOPOUT_GetOverlayMapView(giveA ? &a : nullptr, giveB ? &b : nullptr);
  } else {
    KXPOPOUT_GetOverlayMouseMapPos(giveA ? &a : nullptr, giveB ? &b : nullptr);
  }
  FUZZ_CHECK(giveA || a == 12345.0f);
  FUZZ_CHECK(giveB || b == 12345.0f);
  const int wants = KXPOPOUT_OverlayWantsMouse();
  FUZZ_CHECK(wants == 0 || wants == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  resetOverlayState();
  viewsFail = false;
  FuzzUi ui(1280.0f, 800.0f);
  KXPOPOUT_SetOverlayVisible(1);
  KXPOPOUT_SetOverlayMapTexture(&hostTexture, 0.0f, 0.0f, 1.0f, 1.0f);
  KXPOPOUT_SetOverlayInput(1280.0f, 800.0f, 300.0f, 200.0f, 0, 0, 0);

  float mouseX = 300.0f, mouseY = 200.0f, width = 1280.0f, height = 800.0f;
  int left = 0, right = 0;
  for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 13)) {
      case 0: KXPOPOUT_SetOverlayVisible(in.ConsumeIntegral<int>()); break;
      case 1: KXPOPOUT_SetOverlayAlpha(fuzzHostFloat(in, -1.0f, 2.0f)); break;
      case 2: KXPOPOUT_SetOverlayMapAlpha(fuzzHostFloat(in, -1.0f, 2.0f)); break;
      case 3: KXPOPOUT_SetOverlayMapBgAlpha(fuzzHostFloat(in, -1.0f, 2.0f)); break;
      case 4:
        KXPOPOUT_SetOverlayMapTexture(in.ConsumeBool() ? &hostTexture : nullptr,
                                      fuzzHostFloat(in, -1, 2), fuzzHostFloat(in, -1, 2),
                                      fuzzHostFloat(in, -1, 2), fuzzHostFloat(in, -1, 2));
        break;
      case 5: viewsFail = !viewsFail; break;
      case 6:  // the pointer onto an item of the last frame: menus, sliders, close button
        if (!fuzzItemCentres().empty()) {
          const ImVec2 c = fuzzItemCentres()[in.ConsumeIntegralInRange<size_t>(0, fuzzItemCentres().size() - 1)];
          mouseX = c.x;
          mouseY = c.y;
        }
        KXPOPOUT_SetOverlayInput(width, height, mouseX, mouseY, left, right, 0);
        break;
      case 7:
        mouseX = fuzzHostFloat(in, -50.0f, 1330.0f);
        mouseY = fuzzHostFloat(in, -50.0f, 850.0f);
        left = in.ConsumeIntegral<int>();
        right = in.ConsumeIntegral<int>();
        KXPOPOUT_SetOverlayInput(width, height, mouseX, mouseY, left, right,
                                 in.ConsumeIntegralInRange<int>(-1000, 1000));
        break;
      case 8:
        width = fuzzHostFloat(in, 0.0f, 2000.0f);
        height = fuzzHostFloat(in, 0.0f, 2000.0f);
        KXPOPOUT_SetOverlayInput(width, height, mouseX, mouseY, left, right, 0);
        break;
      case 9: pollOverlay(in); break;
      case 10: pollRecord(in); break;
      case 11: getters(in); break;
      case 12:
        // the host destroying the overlay's record: for a record without a
        // window that is its erasure; the next frame makes a new one
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) registryErase(overlayState.overlayWindowId.load());
        break;
      default: overlayFrame(ui); break;
    }
  }
  overlayFrame(ui);
  return 0;
}
