// A pop-out window's swap chain on its content window: created and replaced
// by the render thread under the window's targetsMutex; let go of before the
// window is destroyed (window_targets_d3d11.cpp).
#pragma once
#include "core/popout_window.h"

// Render thread, targetsMutex held: true when the window has a swap chain of
// its current client size on the current device and a view of its back
// buffer. A closed window gets none, and any it still holds is released.
bool ensureSwapChain(PopoutWindow& window);

// Render thread, targetsMutex held: releases the view, then the swap chain.
void releaseHeldTargets(PopoutWindow& window);
