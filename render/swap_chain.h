// A pop-out window's swap chain on its content window: created and replaced
// by the render thread under the window's targetsMutex; let go of before the
// window is destroyed (window/window_close_win32.cpp, the render thread's
// side in window_targets_d3d11.cpp), every time through releaseSwapChain.
#pragma once
#include "core/popout_window.h"
#include "render/present_targets.h"

// Render thread, targets.targetsMutex held (targets: the window's, made on
// contentHwnd, its content window): true when the window has a swap chain of
// its current client size on the current device and a view of its back
// buffer. A closed window gets none, and any it still holds is released.
bool ensureSwapChain(PopoutWindow& window, PresentTargets& targets, void* contentHwnd);

// Which thread lets go of a window's swap chain and view.
enum class SwapChainRelease {
  // The render thread that drew into the swap chain (or one before any drew).
  // Wine's Direct3D keeps a thread's GL context on the last swap chain it
  // drew into, also once that is freed, and loses the thread's draws (the
  // engine's too) as soon as that memory is reused; a clear of the back
  // buffer before the release and a flush after leave this thread's drawing
  // on the device's own swap chain.
  kDrawingThread,
  // Any other thread (the window thread when no render event came, a device
  // shutdown elsewhere): the device context is not this thread's to use, so
  // the two are only released.
  kOtherThread,
};

// The one way a window's swap chain and view are let go of: releases the
// view, then the swap chain, and sets both null. kDrawingThread only on the
// thread that drew into them (drawingThread), kOtherThread everywhere else.
void releaseSwapChain(ID3D11RenderTargetView*& view, IDXGISwapChain*& swapChain, SwapChainRelease where);

// Render thread, targetsMutex held, on the drawing thread: releases the
// window's own view and swap chain (releaseSwapChain).
void releaseHeldTargets(PresentTargets& targets);

// targetsMutex held: the calling thread is the one that draws into the
// window's swap chain, or none has yet.
bool onDrawingThread(const PresentTargets& targets);
