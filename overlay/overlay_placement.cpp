// The overlay window's placement: fitting it into a smaller picture, and
// telling a change by the player from the window as restored. Render thread;
// portable.
#include "overlay/overlay_placement.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t pixels(float value) {
  if (!(value > -2147483520.0f && value < 2147483520.0f)) return 0;
  return static_cast<int32_t>(std::lround(value));
}

// [low, high], or low when the range is empty
int32_t clampTo(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(v, high)); }

}  // namespace

OverlayPlacement placementInside(const OverlayPlacement& p, float width, float height) {
  const int32_t w = std::max<int32_t>(1, pixels(std::floor(width)));
  const int32_t h = std::max<int32_t>(1, pixels(std::floor(height)));
  OverlayPlacement out = p;
  out.width = clampTo(p.width, 1, w);
  out.height = clampTo(p.height, 1, h);
  out.x = clampTo(p.x, 0, w - out.width);
  out.y = clampTo(p.y, 0, h - out.height);
  return out;
}

bool lookAtOverlayWindow(OverlayPlacementWatch& watch, const void* context, float x, float y,
                         float width, float height, bool collapsed, bool buttonsUp) {
  OverlayPlacement now;
  now.x = pixels(x);
  now.y = pixels(y);
  now.collapsed = collapsed;
  const bool firstLook = watch.context != context;
  if (collapsed && !firstLook) {
    now.width = watch.seen.width;
    now.height = watch.seen.height;
  } else if (collapsed && watch.restoreKnown) {
    now.width = watch.restore.width;
    now.height = watch.restore.height;
  } else {
    now.width = pixels(width);
    now.height = pixels(height);
  }
  if (firstLook) {
    watch.context = context;
    watch.seen = now;
    watch.changed = false;
    return false;
  }
  if (now != watch.seen) {
    watch.seen = now;
    watch.changed = true;
  }
  if (!watch.changed || !buttonsUp) return false;
  watch.changed = false;
  watch.restore = watch.seen;
  watch.restoreKnown = true;
  return true;
}
