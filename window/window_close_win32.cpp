// A pop-out window's close on its window thread, in the order it runs:
//   WM_CLOSE   closed for the host and the settings saved, the window hidden,
//              the swap chain and view handed to the render thread
//              (render/window_targets.h), the settings on the disk, closed
//              for the player (closedEvent: the host's destroy returns), then
//              a bounded wait, answering sent messages, for a render event to
//              release them, else released here; DestroyWindow.
//   WM_DESTROY no frame may start; anything still held is let go of the same
//              way; the message loop ends and the thread with it
//              (window_thread_win32.cpp).
// The swap chain is let go of while its window still exists, on the thread
// that drew into it whenever a render event comes (see
// render/window_targets_d3d11.cpp for why).
#include "window/window_close_win32.h"

#include <d3d11.h>
#include <dxgi.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "core/atomic_store.h"
#include "render/present_targets.h"
#include "render/swap_chain.h"
#include "window/window_settings_file.h"

namespace {

constexpr ULONGLONG kLockBoundMs = 1000;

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
bool lockTargetsFromWindowThread(PresentTargets& targets) {
  const ULONGLONG start = GetTickCount64();
  while (!targets.targetsMutex.try_lock()) {
    if (GetTickCount64() - start >= kLockBoundMs) return false;
    // a frame waiting on a message it sent here can then finish and let go
    answerSentMessages(1, nullptr);
  }
  return true;
}

}  // namespace

void signalClosed(const std::shared_ptr<void>& closedEvent) {
  if (HANDLE closed = static_cast<HANDLE>(closedEvent.get())) SetEvent(closed);
}

TargetsHandOverRef handOverWindowTargets(PopoutWindow& window) {
  // A frame holding them this long sees the window closed and lets go of
  // them itself, on the render thread.
  PresentTargets* targets = window.targets.get();
  if (!targets || !lockTargetsFromWindowThread(*targets)) return nullptr;
  auto handOver = std::make_shared<TargetsHandOver>();
  {
    std::lock_guard<std::mutex> held(targets->targetsMutex, std::adopt_lock);
    std::swap(handOver->view, targets->renderTargetView);
    std::swap(handOver->swapChain, targets->swapChain);
    handOver->drawingThread = targets->drawingThread;
  }
  if (!handOver->view && !handOver->swapChain) return nullptr;
  listTargetsHandOver(handOver);
  return handOver;
}

void awaitTargetsReleased(const TargetsHandOverRef& handOver) {
  if (!handOver) return;
  if (handOver->released && waitAnswering(handOver->released, kTargetsReleaseWaitMs)) return;
  int expected = TargetsHandOver::kWaiting;
  if (handOver->state.compare_exchange_strong(expected, TargetsHandOver::kReclaimed)) {
    // no render event came
    releaseSwapChain(handOver->view, handOver->swapChain, SwapChainRelease::kOtherThread);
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

void closeFrameWindow(HWND hwnd, PopoutWindow* w) {
  // a close sent while this one waits for the render thread: one is enough
  if (w && !w->open.load()) return;
  // Closed for the host and saved before anything that may wait: the
  // host sees it at once, a game that ends now keeps the settings, and a
  // window the host opens once it sees this one closed reads them (its
  // read waits for this save, which holds the file from the close on).
  if (w) saveWindowSettings(*w, hwnd, [w] { atomicStore(w->open, false); });
  // The player sees it go at once; the swap chain is let go of while its
  // window still exists (see handOverWindowTargets).
  ShowWindow(hwnd, SW_HIDE);
  const TargetsHandOverRef handOver = w ? handOverWindowTargets(*w) : nullptr;
  // The file on the disk, then closed for the host: its destroy returns
  // once the library is done with the file (a host may replace it then),
  // while this thread waits for a render event that the host's next
  // frame may bring.
  if (w) {
    flushWindowSettings();
    signalWindowClosed(*w);
  }
  awaitTargetsReleased(handOver);
  DestroyWindow(hwnd);
}

void frameWindowDestroyed(PopoutWindow* w) {
  if (w) {
    atomicStore(w->open, false);  // destroyed without WM_CLOSE: no frame may start now
    releaseWindowTargets(*w);
    atomicStore(w->nativeWindow->hwnd, nullptr);
  }
  PostQuitMessage(0);
}
