// The overlay window's place in the game's picture, remembered across
// sessions: restored at the window's first appearance in a UI context, and
// published once the player has moved, sized or collapsed it. Render thread,
// apart from the store the settings file fills and reads (overlay_state.h).
#pragma once
#include <cstdint>

struct OverlayPlacement {
  int32_t x = 0, y = 0, width = 0, height = 0;  // the expanded window, in picture pixels
  bool collapsed = false;
};

inline bool operator==(const OverlayPlacement& a, const OverlayPlacement& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.collapsed == b.collapsed;
}
inline bool operator!=(const OverlayPlacement& a, const OverlayPlacement& b) { return !(a == b); }

// The placement moved and shrunk as little as needed to lie inside a picture
// of width by height pixels (a smaller game window than the one it was saved
// in); unchanged when it fits.
OverlayPlacement placementInside(const OverlayPlacement& p, float width, float height);

// What the render thread knows of the overlay window's placement.
struct OverlayPlacementWatch {
  bool fetched = false;       // restore holds the store's value once it was read
  bool restoreKnown = false;  // a placement to restore (else the first-use defaults)
  OverlayPlacement restore;
  const void* context = nullptr;  // the UI context of the last look
  OverlayPlacement seen;          // the window as last looked at
  bool changed = false;           // seen differs from what was published
};

// One look at the window in a frame: its position and size (its title bar
// alone while collapsed, which keeps the expanded size seen before) in the
// UI context `context`. The first look in a context is the restored or
// first-use placement itself. True when a placement the player changed
// should be published now: once no mouse button is held, so a drag is saved
// once, when it ends. The watch's restore then follows it.
bool lookAtOverlayWindow(OverlayPlacementWatch& watch, const void* context, float x, float y,
                         float width, float height, bool collapsed, bool buttonsUp);
