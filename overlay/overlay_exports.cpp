// The overlay's exports: visibility, alphas, textures, input, the overlay's
// queue and record, and the published map rectangle. Host thread.
#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/input_event_queue.h"
#include "overlay/overlay_access.h"
#include "render/ui_shared.h"
#include "vantor_native.h"

extern "C" {

// A plain constant, so no guard is needed. The host issues its render event with this id to have
// the overlay frame drawn.
int KXPOPOUT_GetOverlayEventId(void) { return OverlayEventId; }

// Creates the record if neither the host nor a frame has done so yet. 0 means that failed, and a
// later call tries again.
int KXPOPOUT_GetOverlayWindowHandle(void) {
  return guardedOr(0, [] { return overlayWindowHandle(overlayState); });
}

void KXPOPOUT_SetOverlayVisible(int visible) {
  guarded([&] {
    atomicStore(overlayState.overlayVisible, visible != 0);
  });
}

// The floor of 0.1 keeps the window from vanishing: 0 is stored as 0.1, 2 as 1.
void KXPOPOUT_SetOverlayAlpha(float alpha) {
  guarded([&] {
    atomicStore(overlayState.overlayAlpha, limitOverlayAlpha(alpha, 0.1f));
  });
}

// Unlike the window's alpha, this one may reach 0, which hides the image while its hit button
// still gives events.
void KXPOPOUT_SetOverlayMapAlpha(float alpha) {
  guarded([&] {
    atomicStore(overlayState.overlayMapAlpha, limitOverlayAlpha(alpha, 0.0f));
  });
}

void KXPOPOUT_SetOverlayMapBgAlpha(float alpha) {
  guarded([&] {
    atomicStore(overlayState.overlayBgAlpha, limitOverlayAlpha(alpha, 0.0f));
  });
}

void KXPOPOUT_SetOverlayUiScale(float scale) {
  guarded([&] { atomicStore(overlayState.overlayUiScale, limitUiScale(scale)); });
}

// Only the bare pointer is kept, with no reference taken. Null brings back the placeholder text.
// (u0, v0) is the image's top left corner, so v0 = 1 with v1 = 0 flips it vertically.
void KXPOPOUT_SetOverlayMapTexture(void* texture, float u0, float v0, float u1, float v1) {
  guarded([&] {
    atomicStore(overlayState.overlayMapTexture, texture);
    atomicStore(overlayState.overlayMapU0, u0);
    atomicStore(overlayState.overlayMapV0, v0);
    atomicStore(overlayState.overlayMapU1, u1);
    atomicStore(overlayState.overlayMapV1, v1);
  });
}

// Read only while the pipeline has no device: the texture is asked for its device and never drawn.
void KXPOPOUT_SetOverlayDeviceTexture(void* texture) {
  guarded([&] {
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

// The answer dates from the last frame drawn to its end, not from the latest input.
int KXPOPOUT_OverlayWantsMouse(void) {
  return guardedOr(0, [] { return overlayState.overlayWantsMouse.load() ? 1 : 0; });
}

void KXPOPOUT_GetOverlayMapView(float* width, float* height) {
  guarded([&] {
    if (width) *width = overlayState.overlayMapWidth.load();
    if (height) *height = overlayState.overlayMapHeight.load();
  });
}

// With the image's left edge at 100 and a width of 400, mouse x 300 gives 0.5. Outside the image
// the result is not clamped: x 60 gives -0.1.
void KXPOPOUT_GetOverlayMouseMapPos(float* x, float* y) {
  guarded([&] { overlayMouseMapPos(overlayState, x, y); });
}

}  // extern "C"
