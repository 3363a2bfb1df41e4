// The overlay's saver thread: the file's read and replacement wait for the
// disk and for other saves, which the render thread never does. Started on
// the render thread, stopped on the engine's unload thread.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "core/guard.h"
#include "overlay/overlay_state.h"
#include "window/overlay_saver.h"
#include "window/window_settings_file.h"

namespace {

constexpr DWORD kStopWaitMs = 2000;

std::mutex saverMutex;  // the thread's start and stop; never held while waiting
HANDLE saverThread = nullptr;
HANDLE wakeEvent = nullptr;  // auto-reset; made once, kept for the process
std::atomic<bool> pending{false}, stopping{false};

void savePending() {
  while (pending.exchange(false)) {
    OverlayPlacement placement;
    {
      std::lock_guard<std::mutex> lock(overlayState.overlayPlacementMutex);
      if (!overlayState.overlayPlacementKnown) continue;
      placement = overlayState.overlayPlacement;
    }
    const std::wstring path = windowSettingsPath();
    if (saveOverlayPlacementTo(path, placement)) flushWindowSettingsTo(path);
  }
}

DWORD WINAPI saverMain(void* library) {
  for (;;) {
    WaitForSingleObject(wakeEvent, INFINITE);
    guarded(loadOverlayPlacement);  // once per process; the render thread may not read files
    guarded(savePending);
    if (stopping.load()) break;
  }
  // Out through the system: a library the host freed meanwhile goes now,
  // and this thread never returns into it.
  FreeLibraryAndExitThread(static_cast<HMODULE>(library), 0);
  return 0;
}

HMODULE referenceThisLibrary() {
  HMODULE library = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&saverMain)), &library))
    return nullptr;
  return library;
}

}  // namespace

void requestOverlayPlacementSave() {
  pending.exchange(true);
  requestOverlayPlacementRead();
}

void requestOverlayPlacementRead() {
  guarded([] {
    std::lock_guard<std::mutex> lock(saverMutex);
    if (!wakeEvent) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wakeEvent) return;
    // one being stopped writes what is pending before it ends
    if (!saverThread && !stopping.load()) {
      const HMODULE library = referenceThisLibrary();
      if (!library) return;
      saverThread = CreateThread(nullptr, 0, saverMain, library, 0, nullptr);
      if (!saverThread) {
        FreeLibrary(library);  // not the last: the caller runs in the library
        return;
      }
    }
    SetEvent(wakeEvent);
  });
}

void stopOverlayPlacementSaver() {
  guarded([] {
    HANDLE thread = nullptr;
    {
      std::lock_guard<std::mutex> lock(saverMutex);
      thread = saverThread;
      saverThread = nullptr;
      if (!thread) return;
      stopping.exchange(true);
      SetEvent(wakeEvent);
    }
    // Not ended in time (a disk that hangs): it keeps its own reference to
    // the library, and any thread started later shares the work with it.
    WaitForSingleObject(thread, kStopWaitMs);
    CloseHandle(thread);
    std::lock_guard<std::mutex> lock(saverMutex);
    stopping.exchange(false);
  });
}
