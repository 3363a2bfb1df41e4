// A pop-out window's frame on the engine's render thread. Its swap chain is
// let go of before the window is destroyed: window/window_close_win32.cpp
// hands it over, render/window_targets.h carries it to the render thread.
#pragma once
#include "core/popout_window.h"

// Render thread: draws one frame of the window into its swap chain.
void renderWindowFrame(PopoutWindow& window);
