// Feeds one window's size and mouse state into the current UI context (the
// window's own) before its UI frame. Render thread.
#pragma once
#include "core/popout_window.h"

void feedWindowInput(PopoutWindow& window, float width, float height);
