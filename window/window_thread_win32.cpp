// The window thread of a pop-out window: creates both windows, runs their
// message loop and ends. It shares its start-up block with the creator and
// holds its own record reference, so a thread that outlives either bounded
// wait touches nothing freed, and its own reference to this library, so it
// never runs code that was unloaded.
#include "window/window_thread_win32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "window/window_class_win32.h"
#include "window/window_close_win32.h"
#include "window/window_dpi_win32.h"
#include "window/window_placement_win32.h"
#include "window/window_procs_win32.h"
#include "window/window_settings_file.h"

namespace {

void addAlwaysOnTopItem(HWND hwnd, const WindowRef& record) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kAlwaysOnTopCommand, L"Always on Top");
  if (record && record->alwaysOnTop.load()) {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CheckMenuItem(menu, kAlwaysOnTopCommand, MF_BYCOMMAND | MF_CHECKED);
  }
}

void storeClientSize(HWND hwnd, PopoutWindow& record) {
  RECT client = {};
  GetClientRect(hwnd, &client);
  atomicStore(record.clientWidth, client.right - client.left);
  atomicStore(record.clientHeight, client.bottom - client.top);
}

void createContentWindow(HWND hwnd, PopoutWindow& record) {
  registerContentClass();
  RECT client = {};
  GetClientRect(hwnd, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  HWND content = CreateWindowExW(0, kContentClassName, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width,
                                 height, hwnd, nullptr, mainModule(), nullptr);
  atomicStore(record.nativeWindow->contentHwnd, static_cast<void*>(content));
  atomicStore(record.clientWidth, width);
  atomicStore(record.clientHeight, height);
}

// self: the thread's own reference to the record (runStartedThread).
DWORD runWindowThread(WindowStartup& startup, const WindowRef& self) {
  // First: monitors, the saved rectangle and the window are then all in
  // physical pixels, and the window gets WM_DPICHANGED between monitors.
  makeThreadPerMonitorDpiAware();
  const int32_t id = startup.id;
  CreationRect place{true, 0, 0, startup.width, startup.height};
  if (self) {
    atomicStore(self->nativeWindow->windowWidth, startup.width);
    atomicStore(self->nativeWindow->windowHeight, startup.height);
    loadWindowSettings(*self);
    place = creationRectOnScreen(*self->nativeWindow, startup.width, startup.height);
  }
  const int x = place.systemPlaces ? CW_USEDEFAULT : place.x;
  const int y = place.systemPlaces ? CW_USEDEFAULT : place.y;

  HWND hwnd = CreateWindowExW(kFrameExStyle, kFrameClassName, startup.title.c_str(), kFrameStyle,
                              x, y, place.width, place.height, nullptr, nullptr, mainModule(),
                              reinterpret_cast<void*>(static_cast<intptr_t>(id)));
  if (hwnd && self) atomicStore(self->nativeWindow->dpi, windowDpi(hwnd));
  // Unbound, the id was destroyed (on another host thread) before WM_CREATE:
  // nobody could reach this window, so it counts as not created.
  const bool bound = hwnd && GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0;
  // The size create's caller reads first is the window's, not the one asked
  // for: measured before the ready signal (the content window gets the same).
  if (bound && self) storeClientSize(hwnd, *self);
  bool abandoned;
  {
    std::lock_guard<std::mutex> lock(startup.outcomeMutex);
    abandoned = startup.abandoned;
    if (!abandoned) {
      startup.created = bound;
      SetEvent(startup.readyEvent);
    }
  }
  if (hwnd && (abandoned || !bound)) DestroyWindow(hwnd);  // nobody would ever close it
  if (abandoned || !bound) return 1;

  applyDarkFrame(hwnd);
  addAlwaysOnTopItem(hwnd, self);
  // Destroyed after the binding: the destroy has posted WM_CLOSE, which the
  // loop below handles; the window is not shown for it.
  if (WindowRef record = registryFind(id)) {
    createContentWindow(hwnd, *record);
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
  }

  // Runs until the window is destroyed (window_close_win32.cpp).
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  registryFindAndAct(id, [](PopoutWindow& record) { atomicStore(record.open, false); });
  return 0;
}

BOOL CALLBACK destroyFrameWindow(HWND hwnd, LPARAM) {
  wchar_t name[64] = {};
  if (GetClassNameW(hwnd, name, 64) && lstrcmpW(name, kFrameClassName) == 0) DestroyWindow(hwnd);
  return TRUE;
}

struct ThreadStart {
  StartupRef startup;
  HMODULE library;  // the thread's own reference, taken before it started
};

// Everything of the thread that has a destructor lives and ends in here.
DWORD runStartedThread(ThreadStart* handed) {
  const StartupRef startup = std::move(handed->startup);
  delete handed;
  // Held until the thread ends, past the clean-up below: the window
  // procedures use the record they bound on WM_CREATE, and only a record
  // registered then (hence found here first, ids never coming back) can be
  // bound. A destroy that stops waiting therefore never frees it under this
  // thread.
  const WindowRef self = registryFind(startup->id);
  const DWORD code = guardedOr<DWORD>(1, [&] { return runWindowThread(*startup, self); });
  // Normally gone already (a stray WM_QUIT can end the loop before). The
  // system destroys what is left when the thread ends, after the library
  // may have gone with it; destroyed here, its WM_DESTROY still finds the
  // record it is bound to.
  EnumThreadWindows(GetCurrentThreadId(), destroyFrameWindow, 0);
  signalClosed(startup->closedEvent);
  return code;
}

DWORD WINAPI windowThreadMain(void* parameter) {
  auto* handed = static_cast<ThreadStart*>(parameter);
  const HMODULE library = handed->library;
  const DWORD code = runStartedThread(handed);
  // Ends the thread inside the system: if the host unloaded the library
  // meanwhile, it goes now, and this thread never returns into it.
  FreeLibraryAndExitThread(library, code);
  return code;  // never reached
}

// A reference to this library for a thread about to start; null if none.
HMODULE referenceThisLibrary() {
  HMODULE library = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&windowThreadMain)),
                          &library))
    return nullptr;
  return library;
}

}  // namespace

HANDLE startWindowThread(const StartupRef& startup) {
  const HMODULE library = referenceThisLibrary();
  if (!library) return nullptr;
  auto* handed = new (std::nothrow) ThreadStart{startup, library};
  HANDLE thread = handed ? CreateThread(nullptr, 0, windowThreadMain, handed, 0, nullptr) : nullptr;
  if (!thread) {
    delete handed;
    FreeLibrary(library);  // not the last: the caller runs in the library
  }
  return thread;
}
