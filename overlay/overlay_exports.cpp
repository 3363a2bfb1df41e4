// The overlay's exports: visibility, alphas, textures, input, the overlay's
// queue and record, the published map rectangle, and the keys and text the
// host forwards. Host thread.
#include <mutex>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/input_event_queue.h"
#include "core/ui_keyboard.h"
#include "overlay/overlay_access.h"
#include "render/ui_shared.h"
#include "vantor_native.h"

extern "C" {

// The id under which the render thread's event callback runs renderOverlayFrame.
int KXPOPOUT_GetOverlayEventId(void) { return OverlayEventId; }

int KXPOPOUT_GetOverlayWindowHandle(void) {
  return guardedOr(0, [] { return overlayWindowHandle(overlayState); });
}

void KXPOPOUT_SetOverlayVisible(int visible) {
  guarded([&] {
    // While this is false drawOverlayFrame returns before any other work, and text and key presses
    // sent by the host are dropped.
    atomicStore(overlayState.overlayVisible, visible != 0);
  });
}

void KXPOPOUT_SetOverlayAlpha(float alpha) {
  guarded([&] {
    // The floor keeps a visible overlay from fading out entirely: 0 gives 0.1, 3 gives 1.
    atomicStore(overlayState.overlayAlpha, limitOverlayAlpha(alpha, 0.1f));
  });
}

void KXPOPOUT_SetOverlayMapAlpha(float alpha) {
  guarded([&] {
    // With a floor of 0 the map may become fully transparent, unlike the overlay as a whole.
    atomicStore(overlayState.overlayMapAlpha, limitOverlayAlpha(alpha, 0.0f));
  });
}

void KXPOPOUT_SetOverlayMapBgAlpha(float alpha) {
  guarded([&] {
    atomicStore(overlayState.overlayBgAlpha, limitOverlayAlpha(alpha, 0.0f));
  });
}

void KXPOPOUT_SetOverlayUiScale(float scale) {
  // Read once per overlay frame, when drawOverlayFrame enters the UI view, so a change shows from
  // the next frame on.
  guarded([&] { atomicStore(overlayState.overlayUiScale, limitUiScale(scale)); });
}

void KXPOPOUT_SetOverlayMapTexture(void* texture, float u0, float v0, float u1, float v1) {
  guarded([&] {
    // Only the pointer and the texture coordinates are stored; no Direct3D call is made on the
    // host's thread.
    atomicStore(overlayState.overlayMapTexture, texture);
    atomicStore(overlayState.overlayMapU0, u0);
    atomicStore(overlayState.overlayMapV0, v0);
    atomicStore(overlayState.overlayMapU1, u1);
    atomicStore(overlayState.overlayMapV1, v1);
  });
}

void KXPOPOUT_SetOverlayDeviceTexture(void* texture) {
  guarded([&] {
    // Used by ensureDevice only while the pipeline has no device: it asks this texture for the one
    // that created it, so any texture of the engine's device will do.
    atomicStore(overlayState.overlayDeviceTexture, texture);
  });
}

void KXPOPOUT_SetOverlayInput(float displayWidth, float displayHeight, float mouseX, float mouseY,
                              int leftDown, int rightDown, int wheelDelta) {
  guarded([&] {
    setOverlayInput(overlayState, displayWidth, displayHeight, mouseX, mouseY, leftDown, rightDown,
                    wheelDelta);
  });
}

// No filtering: the overlay's map events reach the host even while its
// interface holds the mouse.
int KXPOPOUT_PollOverlayInput(InputEvent* out, int maxEvents) {
  return guardedOr(0, [&] { return popEvents(overlayState.overlayEvents, out, maxEvents); });
}

int KXPOPOUT_OverlayWantsMouse(void) {
  // Written at the end of each drawn frame, so the answer describes the last frame drawn, not the
  // mouse position just sent.
  return guardedOr(0, [] { return overlayState.overlayWantsMouse.load() ? 1 : 0; });
}

void KXPOPOUT_GetOverlayMapView(float* width, float* height) {
  guarded([&] {
    // Either pointer may be null when the caller wants just one side.
    if (width) *width = overlayState.overlayMapWidth.load();
    if (height) *height = overlayState.overlayMapHeight.load();
  });
}

void KXPOPOUT_GetOverlayMouseMapPos(float* x, float* y) {
  // With the image's left edge at 100 and a width of 400, a mouse at 300 gives 0.5. Outside the
  // image the fractions are not limited: 50 gives -0.125.
  guarded([&] { overlayMouseMapPos(overlayState, x, y); });
}

// KXPOPOUT_SendOverlayKey hands the host's code to uiKeyFromVirtualKey unchanged, so a differing
// value would act as another key or none.
static_assert(KXP_KEY_BACKSPACE == kVirtualKeyBackspace && KXP_KEY_ENTER == kVirtualKeyEnter &&
                  KXP_KEY_ESCAPE == kVirtualKeyEscape && KXP_KEY_LEFT == kVirtualKeyLeft &&
                  KXP_KEY_UP == kVirtualKeyUp && KXP_KEY_RIGHT == kVirtualKeyRight &&
                  KXP_KEY_DOWN == kVirtualKeyDown,
              "the header's key codes are the ones the interface knows");

// More than a frame's typing; the queue keeps what fits of it.
constexpr int kOverlayTextUnits = 256;

// Nothing is typed into a hidden overlay; a release always passes, so no key
// stays held.
void KXPOPOUT_SendOverlayText(const KXP_Char16* text) {
  guarded([&] {
    if (text == nullptr || !overlayState.overlayVisible.load()) return;
    // Held over the whole text, as pushTypedUnitLocked relies on its caller for the lock.
    std::lock_guard<std::mutex> lock(overlayState.overlayKeys.mutex);
    // The count is tested before the unit is read, so at most 256 units are read even without a
    // terminator; of 300 units the last 44 are dropped.
    for (int i = 0; i < kOverlayTextUnits && text[i] != 0; ++i)
      pushTypedUnitLocked(overlayState.overlayKeys, overlayState.overlayTyped,
                          static_cast<char16_t>(text[i]));
  });
}

void KXPOPOUT_SendOverlayKey(int key, int down) {
  guarded([&] {
    UiKey uiKeyCode = UiKey::Escape;
    // Keys the interface doesn't know are ignored, and uiKeyCode's starting value is then never
    // used.
    if (!uiKeyFromVirtualKey(key, &uiKeyCode)) return;
    // Tests presses only: a key pressed while the overlay was visible and let go after it was
    // hidden still gets its release queued.
    if (down != 0 && !overlayState.overlayVisible.load()) return;
    pushUiInput(overlayState.overlayKeys, uiKey(uiKeyCode, down != 0));
  });
}

}  // extern "C"
