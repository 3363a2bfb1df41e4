// Feeds one view's display size and mouse state into the current UI context
// (the view's own) before its UI frame. Render thread.
#pragma once
#include <cstdint>

#include "core/ui_input_queue.h"

// What the view's input queue handed this frame (takeUiInputFrame).
void feedUiInput(float width, float height, const UiInputFrame& input);
// A pointer state handed over as it is (the overlay's, from the host);
// rawWheel is in the system's units of 120 per notch.
void feedUiInput(float width, float height, float mouseX, float mouseY, bool leftDown,
                 bool rightDown, int32_t rawWheel);
