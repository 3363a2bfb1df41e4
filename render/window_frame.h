// A pop-out window's frame on the engine's render thread, and the release of
// its swap chain when the window is destroyed.
#pragma once
#include "core/popout_window.h"

// Render thread: draws one frame of the window into its swap chain.
void renderWindowFrame(PopoutWindow& window);
// Window thread, on WM_DESTROY: releases the swap chain and its view. Never
// overlaps a frame of the same window.
void releaseWindowTargets(PopoutWindow& window);
