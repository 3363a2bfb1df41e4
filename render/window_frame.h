// A pop-out window's frame on the engine's render thread. Its swap chain is
// let go of before the window is destroyed: window/window_close_win32.cpp
// hands it over, render/window_targets.h carries it to the render thread.
#pragma once
#include <cstdint>

#include "core/popout_window.h"

// What a frame presents to. The window side owns both (render/ includes
// nothing of window/), so the render event's caller reads them for each
// frame and passes them in: the content window the swap chain is made on
// (null: not made yet) and the window's DPI, the interface's scale (96 is
// 100 %).
struct PresentSurface {
  void* contentHwnd = nullptr;
  int32_t dpi = 96;
};

// Render thread: draws one frame of the window into its swap chain.
void renderWindowFrame(PopoutWindow& window, const PresentSurface& surface);
