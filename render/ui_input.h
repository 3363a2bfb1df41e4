// Feeds one view's display size and mouse state into the current UI context
// (the view's own) before its UI frame. Render thread.
#pragma once
#include <cstdint>

// rawWheel is in the system's units of 120 per notch.
void feedUiInput(float width, float height, float mouseX, float mouseY, bool leftDown,
                 bool rightDown, int32_t rawWheel);
