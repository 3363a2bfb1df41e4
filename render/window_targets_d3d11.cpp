// The render thread's side of a closed pop-out window's swap chain and view,
// let go of before its window is destroyed. Under Wine's Direct3D a swap
// chain released on any thread but the one that draws into it leaves that
// thread's GL context pointing at the freed swap chain (its draws are lost
// once the memory is reused), one released after its window is gone takes
// the drawing with it while no other swap chain is alive, and one released
// inside WM_DESTROY keeps megabytes of the window's memory. So the window
// thread hands both over (window/window_close_win32.cpp) and a render event
// of the thread that drew them releases them here.
#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

#include "render/render_releases.h"
#include "render/swap_chain.h"
#include "render/window_targets.h"

void listTargetsHandOver(const TargetsHandOverRef& handOver) {
  handOver->released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!handOver->released) return;
  try {
    postRenderRelease([handOver] {
      int expected = TargetsHandOver::kWaiting;
      if (!handOver->state.compare_exchange_strong(expected, TargetsHandOver::kTaken)) return;
      // a device shutdown on another thread runs it too: the context is
      // only the drawing thread's to use
      const bool drewHere =
          handOver->drawingThread == 0 || handOver->drawingThread == GetCurrentThreadId();
      releaseSwapChain(handOver->view, handOver->swapChain,
                       drewHere ? SwapChainRelease::kDrawingThread : SwapChainRelease::kOtherThread);
      SetEvent(handOver->released);
    }, handOver->drawingThread);
  } catch (...) {
    // not listed: the window thread's wait finds no event and releases them itself
    CloseHandle(handOver->released);
    handOver->released = nullptr;
  }
}
