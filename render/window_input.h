// Feeds one window's size and what its input queue holds for this frame into
// the current UI context (the window's own) and its keyboard before its UI
// frame. Render thread.
#pragma once
#include "core/popout_window.h"

void feedWindowInput(PopoutWindow& window, float width, float height);
