// Pop-out window creation and destruction on the host thread: the handshake
// with the window's thread (window_thread_win32.cpp) through its start-up
// block and the native window's closedEvent, each side's wait bounded. The close
// that a destroy asks for runs on the window thread (window_close_win32.cpp).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "vantor_native.h"
#include "window/window_class_win32.h"
#include "window/window_close_win32.h"
#include "window/window_record.h"
#include "window/window_thread_win32.h"

namespace {

constexpr DWORD kStartWaitMs = 5000;
// Until the window is closed for the player; the thread itself may go on for
// up to kTargetsReleaseWaitMs more, waiting for the render thread.
constexpr DWORD kCloseWaitMs = 2000;

// Waits, bounded, until the window is closed for the player (or its thread
// ended); the thread then finishes on its own. Whoever takes the handle out
// of the record closes it; a second taker finds nothing.
void awaitClosedAndReap(NativeWindow& window) {
  WaitForSingleObject(static_cast<HANDLE>(window.closedEvent.get()), kCloseWaitMs);
  if (HANDLE thread = static_cast<HANDLE>(window.threadHandle.exchange(nullptr))) CloseHandle(thread);
}

std::shared_ptr<void> makeClosedEvent() {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!event) return nullptr;
  return std::shared_ptr<void>(event, CloseHandle);
}

int createWindow(const wchar_t* title, int width, int height) {
  if (!ensureFrameClassRegistered()) return 0;
  const int32_t id = drawWindowId();
  WindowRef record = makeWindowRecord();
  NativeWindow& native = *record->nativeWindow;
  atomicStore(record->clientWidth, width);
  atomicStore(record->clientHeight, height);
  // before the record is shared: a destroy on another host thread waits on it
  native.closedEvent = makeClosedEvent();
  if (!native.closedEvent) return 0;
  registryInsert(id, record);

  // the thread's own copy: the host's string is only valid during this call
  auto startup = std::make_shared<WindowStartup>();
  startup->title = title ? title : L"";
  startup->width = width;
  startup->height = height;
  startup->id = id;
  startup->closedEvent = native.closedEvent;
  startup->readyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = startup->readyEvent ? startWindowThread(startup) : nullptr;
  if (!thread) {
    registryErase(id);
    signalWindowClosed(*record);  // a destroy that came meanwhile waits for nothing
    return 0;
  }
  // From here a destroy of the id on another host thread can reap the thread.
  atomicStore(native.threadHandle, static_cast<void*>(thread));

  WaitForSingleObject(startup->readyEvent, kStartWaitMs);
  bool created;
  {
    std::lock_guard<std::mutex> lock(startup->outcomeMutex);
    created = startup->created;
    if (!created) startup->abandoned = true;
  }
  // Success only for an id that is still registered: a destroy that came
  // meanwhile has closed the window (or the thread found itself unbound).
  if (created && registryFind(id) == record) return id;
  awaitClosedAndReap(native);
  registryErase(id);
  return 0;
}

// Returns once the window is closed for the player. Its thread then waits
// for the render thread to let go of the swap chain, destroys the window and
// ends on its own: a host whose render thread waits for this one meanwhile
// is not held up.
void destroyWindow(int id) {
  const WindowRef record = registryErase(id);
  // the overlay's record (its handle is an id too) has no window to close
  if (!record || !record->nativeWindow) return;
  NativeWindow& native = *record->nativeWindow;
  if (HWND hwnd = static_cast<HWND>(native.hwnd.load())) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  awaitClosedAndReap(native);
  // the record is freed with the last reference: here, or in the thread
}

}  // namespace

extern "C" {

int KXPOPOUT_CreateWindow(const KXP_Char16* title, int width, int height) {
  return guardedOr(0, [&] { return createWindow(title, width, height); });
}

void KXPOPOUT_DestroyWindow(int id) {
  guarded([&] { destroyWindow(id); });
}

}  // extern "C"
