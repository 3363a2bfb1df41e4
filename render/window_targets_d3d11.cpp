// A pop-out window's swap chain and view, let go before its window is
// destroyed. Under Wine's Direct3D a swap chain released on any thread but the
// one that draws into it leaves that thread's GL context pointing at the freed
// swap chain (its draws are lost once the memory is reused), one released
// after its window is gone takes the drawing with it while no other swap
// chain is alive, and one released inside WM_DESTROY keeps megabytes of the
// window's memory. So the window thread hands both to the thread that drew
// them and waits, bounded, for a render event there to release them; only if
// none comes does it release them itself.
#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "render/render_releases.h"
#include "render/swap_chain.h"
#include "render/window_frame.h"

namespace {

constexpr ULONGLONG kLockBoundMs = 1000;

enum HandOverState : int { kWaiting, kTaken, kReclaimed };

}  // namespace

struct TargetsHandOver {
  ID3D11RenderTargetView* view = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  uint32_t drawingThread = 0;  // the only thread whose render event releases them
  std::atomic<int> state{kWaiting};  // whoever moves it on from kWaiting releases both
  HANDLE released = nullptr;         // set by the render thread once both are gone
  ~TargetsHandOver() {
    if (released) CloseHandle(released);
  }
};

namespace {

void releaseBoth(ID3D11RenderTargetView*& view, IDXGISwapChain*& swapChain) {
  if (view) view->Release();
  view = nullptr;
  if (swapChain) swapChain->Release();
  swapChain = nullptr;
}

// Messages that DXGI on the render thread sends to this window's thread
// (Wine sets window properties that way) are answered while waiting: those
// already waiting first, then those that come during the wait.
void answerSentMessages(DWORD waitMs, HANDLE event) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  MsgWaitForMultipleObjectsEx(event ? 1 : 0, event ? &event : nullptr, waitMs, QS_SENDMESSAGE, 0);
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool waitAnswering(HANDLE event, DWORD boundMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
    const ULONGLONG waited = GetTickCount64() - start;
    if (waited >= boundMs) return false;
    answerSentMessages(static_cast<DWORD>(boundMs - waited), event);
  }
}

// Takes targetsMutex within kLockBoundMs; false if the wait ran out.
bool lockTargetsFromWindowThread(PopoutWindow& window) {
  const ULONGLONG start = GetTickCount64();
  while (!window.targetsMutex.try_lock()) {
    if (GetTickCount64() - start >= kLockBoundMs) return false;
    // a frame waiting on a message it sent here can then finish and let go
    answerSentMessages(1, nullptr);
  }
  return true;
}

}  // namespace

void releaseHeldTargets(PopoutWindow& window) {
  releaseSwapChainHere(window.renderTargetView, window.swapChain);
}

TargetsHandOverRef handOverWindowTargets(PopoutWindow& window) {
  // A frame holding them this long sees the window closed and lets go of
  // them itself, on the render thread.
  if (!lockTargetsFromWindowThread(window)) return nullptr;
  auto handOver = std::make_shared<TargetsHandOver>();
  {
    std::lock_guard<std::mutex> targets(window.targetsMutex, std::adopt_lock);
    std::swap(handOver->view, window.renderTargetView);
    std::swap(handOver->swapChain, window.swapChain);
    handOver->drawingThread = window.drawingThread;
  }
  if (!handOver->view && !handOver->swapChain) return nullptr;

  handOver->released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (handOver->released) {
    try {
      postRenderRelease([handOver] {
        int expected = kWaiting;
        if (!handOver->state.compare_exchange_strong(expected, kTaken)) return;
        // a device shutdown on another thread runs it too: the context is
        // only the drawing thread's to use
        if (handOver->drawingThread == 0 || handOver->drawingThread == GetCurrentThreadId()) {
          releaseSwapChainHere(handOver->view, handOver->swapChain);
        } else {
          releaseBoth(handOver->view, handOver->swapChain);
        }
        SetEvent(handOver->released);
      }, handOver->drawingThread);
    } catch (...) {
      // not listed: the wait below finds no event and releases them here
      CloseHandle(handOver->released);
      handOver->released = nullptr;
    }
  }
  return handOver;
}

void awaitTargetsReleased(const TargetsHandOverRef& handOver) {
  if (!handOver) return;
  if (handOver->released && waitAnswering(handOver->released, kTargetsReleaseWaitMs)) return;
  int expected = kWaiting;
  if (handOver->state.compare_exchange_strong(expected, kReclaimed)) {
    releaseBoth(handOver->view, handOver->swapChain);  // no render event came
    // the listed hand-over now does nothing and needs no event till it goes
    if (handOver->released) CloseHandle(handOver->released);
    handOver->released = nullptr;
    return;
  }
  // the render thread is letting go right now
  waitAnswering(handOver->released, kTargetsReleaseWaitMs);
}

void releaseWindowTargets(PopoutWindow& window) {
  awaitTargetsReleased(handOverWindowTargets(window));
}
