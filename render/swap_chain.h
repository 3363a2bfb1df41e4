// A pop-out window's swap chain on its content window: created and replaced
// by the render thread under the window's targetsMutex; let go of before the
// window is destroyed (window_targets_d3d11.cpp).
#pragma once
#include "core/popout_window.h"

// Render thread, targetsMutex held: true when the window has a swap chain of
// its current client size on the current device and a view of its back
// buffer. A closed window gets none, and any it still holds is released.
bool ensureSwapChain(PopoutWindow& window);

// Render thread, targetsMutex held: releases the view, then the swap chain
// (releaseSwapChainHere).
void releaseHeldTargets(PopoutWindow& window);

// Render thread, the one that drew into the swap chain: releases the view,
// then the swap chain, setting both null, and leaves this thread's drawing on
// the device's own swap chain. Wine's Direct3D keeps a thread's GL context on
// the last swap chain it drew into, also once that is freed, and loses the
// thread's draws (the engine's too) as soon as that memory is reused; a clear
// of the back buffer before the release and a flush after make it move on.
void releaseSwapChainHere(ID3D11RenderTargetView*& view, IDXGISwapChain*& swapChain);
// targetsMutex held: the calling thread is the one that draws into the
// window's swap chain, or none has yet.
bool onDrawingThread(const PopoutWindow& window);
