// A pop-out window's close, window thread side: WM_CLOSE (saved, hidden,
// closed for the host, the swap chain handed to the render thread and waited
// for), WM_DESTROY, and the signal the host's destroy waits for.
#pragma once
#include <windows.h>

#include <memory>

#include "core/popout_window.h"
#include "window/native_window.h"
#include "render/window_targets.h"

// How long a closed window waits for a render event to release its targets
// before it releases them itself. Nobody else waits meanwhile, so it can
// cover several slow frames and the host's own pauses; the window is hidden.
constexpr unsigned kTargetsReleaseWaitMs = 2000;

// WM_CLOSE of the frame window (w: its bound record, or null): the whole
// close, ending in DestroyWindow.
void closeFrameWindow(HWND hwnd, PopoutWindow* w);
// WM_DESTROY of the frame window, also without WM_CLOSE: no frame starts
// now, what the window still holds is let go of, the message loop ends.
void frameWindowDestroyed(PopoutWindow* w);

// Sets a window's closedEvent: the window is closed for the player (saved,
// hidden, swap chain handed over), or its thread is ending. What the host's
// destroy waits for.
void signalClosed(const std::shared_ptr<void>& closedEvent);
inline void signalWindowClosed(const PopoutWindow& window) {
  if (window.nativeWindow) signalClosed(window.nativeWindow->closedEvent);
}

// Window thread, once the window is closed (open false) and before it is
// destroyed: takes the view and the swap chain out of the record's targets
// (never while a frame uses them) and lists them for the render thread's
// next render event. Both are null there afterwards. Null when there was
// nothing to hand over (a record without targets included).
TargetsHandOverRef handOverWindowTargets(PopoutWindow& window);
// Window thread: waits, at most kTargetsReleaseWaitMs and answering sent
// messages, until the render thread has released what was handed over;
// without a render event in that time it releases them itself. Null: nothing.
void awaitTargetsReleased(const TargetsHandOverRef& handOver);
// Both of the above.
void releaseWindowTargets(PopoutWindow& window);
