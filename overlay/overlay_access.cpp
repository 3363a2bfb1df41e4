// Clamps, input, the mouse-to-map formula and the overlay record's creation.
// Host thread; overlayWindowHandle also runs on the render thread.
#include "overlay/overlay_access.h"

#include <mutex>

#include "core/atomic_store.h"
#include "core/lock_order.h"
#include "core/window_registry.h"

namespace {

// A display size that is no size (NaN, infinite, beyond any target the
// engine draws into) is stored as 0, which draws no frame: the UI library
// would turn it into integers.
float usableDisplaySide(float side) {
  return side >= 0.0f && side <= kOverlayDisplayLimit ? side : 0.0f;
}

}  // namespace

float limitOverlayAlpha(float a, float floor) noexcept {
  const float top = a < 1.0f ? a : 1.0f;  // NaN fails the test and gives 1
  return top > floor ? top : floor;
}

void setOverlayInput(OverlayState& s, float displayWidth, float displayHeight, float mouseX,
                     float mouseY, int leftDown, int rightDown, int wheelDelta) noexcept {
  atomicStore(s.overlayDisplayWidth, usableDisplaySide(displayWidth));
  atomicStore(s.overlayDisplayHeight, usableDisplaySide(displayHeight));
  atomicStore(s.overlayMouseX, mouseX);
  atomicStore(s.overlayMouseY, mouseY);
  atomicStore(s.overlayLeftDown, leftDown != 0);
  atomicStore(s.overlayRightDown, rightDown != 0);
  // summed: several host calls may come between two overlay frames
  if (wheelDelta != 0) s.overlayWheelDelta.fetch_add(wheelDelta);
}

void overlayMouseMapPos(const OverlayState& s, float* x, float* y) noexcept {
  const float ox = s.overlayMapOriginX.load();
  const float oy = s.overlayMapOriginY.load();
  const float w = s.overlayMapWidth.load();
  const float h = s.overlayMapHeight.load();
  if (ox < 0.0f || w <= 0.0f || h <= 0.0f) {
    if (x) *x = -1.0f;
    if (y) *y = -1.0f;
    return;
  }
  if (x) *x = (s.overlayMouseX.load() - ox) / w;
  if (y) *y = (s.overlayMouseY.load() - oy) / h;
}

int32_t overlayWindowHandle(OverlayState& s) noexcept {
  // A record the host destroyed is made again, as on first use: the labels
  // and settings it then sends through the handle reach the overlay.
  const int32_t known = s.overlayWindowId.load();
  if (known != 0 && registryFind(known)) return known;
  try {
    // registryMutex is taken under it (order: core/lock_order.h)
    std::lock_guard<std::mutex> lock(s.overlayCreateMutex);
    const int32_t again = s.overlayWindowId.load();
    if (again != 0 && registryFind(again)) return again;
    WindowRef record = makePopoutWindow();
    atomicStore(record->open, true);
    const int32_t id = drawWindowId();
    registryInsert(id, std::move(record));
    atomicStore(s.overlayWindowId, id);
    return id;
  } catch (...) {
    return 0;  // the next call tries again
  }
}
