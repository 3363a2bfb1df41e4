// The overlay exports' logic over one OverlayState, so it can be exercised on
// a state of its own. Host thread, except overlayWindowHandle, which the
// overlay frame calls on the render thread as well.
#pragma once
#include <cstdint>

#include "overlay/overlay_state.h"

// Largest display side the overlay draws into, in pixels (Direct3D 11's
// largest texture is 16384).
constexpr float kOverlayDisplayLimit = 65536.0f;

// a limited to [floor, 1]; NaN gives 1.
float limitOverlayAlpha(float a, float floor) noexcept;

// A display side that is NaN, negative or beyond kOverlayDisplayLimit is
// stored as 0 (no frame); the mouse is stored as sent.
void setOverlayInput(OverlayState& s, float displayWidth, float displayHeight, float mouseX,
                     float mouseY, int leftDown, int rightDown, int wheelDelta) noexcept;

// Mouse position as fractions of the map image; -1, -1 while no image is known.
void overlayMouseMapPos(const OverlayState& s, float* x, float* y) noexcept;

// The id of the overlay's window record, created and registered on first use
// and again after the host destroyed it; 0 only when creation failed.
int32_t overlayWindowHandle(OverlayState& s) noexcept;
