// Pop-out window creation and destruction (host thread) and the window thread
// that creates both windows and runs their message loop. The thread shares
// its start-up block with the creator and holds its own record reference, so
// a thread that outlives either bounded wait touches nothing freed, and its
// own reference to this library, so it never runs code that was unloaded.
#include <windows.h>
#include <dwmapi.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "vantor_native.h"
#include "window/window_close_win32.h"
#include "window/window_dpi_win32.h"
#include "window/window_placement_win32.h"
#include "window/window_procs_win32.h"
#include "window/window_settings_file.h"

namespace {

constexpr DWORD kStartWaitMs = 5000;
// Until the window is closed for the player; the thread itself may go on for
// up to kTargetsReleaseWaitMs more, waiting for the render thread.
constexpr DWORD kCloseWaitMs = 2000;
constexpr DWORD kDwmUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD kDwmWindowCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr int kDwmCornerRound = 2;  // DWMWCP_ROUND

bool frameClassRegistered = false;  // host thread only
std::atomic<bool> contentClassRegistered{false};
INIT_ONCE darkModeOnce = INIT_ONCE_STATIC_INIT;

// Shared by the creating call and the window thread; whichever lets go last
// frees it. outcomeMutex decides, once, whether the window came in time.
struct WindowStartup {
  std::wstring title;
  int32_t width = 0, height = 0, id = 0;
  HANDLE readyEvent = nullptr;
  std::shared_ptr<void> closedEvent;  // the record's: set on every way out
  std::mutex outcomeMutex;
  bool created = false;    // under outcomeMutex
  bool abandoned = false;  // under outcomeMutex: create gave up waiting
  ~WindowStartup() {
    if (readyEvent) CloseHandle(readyEvent);
  }
};
using StartupRef = std::shared_ptr<WindowStartup>;

HINSTANCE mainModule() { return GetModuleHandleW(nullptr); }

// Classes live under the executable, so they outlive an unloaded copy of this
// library; one left behind by an earlier load points at code that is gone.
void dropStaleClass(const wchar_t* name, WNDPROC ourProc) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(mainModule(), name, &existing) && existing.lpfnWndProc != ourProc)
    UnregisterClassW(name, mainModule());
}

bool registerFrameClass() {
  wchar_t exe[MAX_PATH] = {};
  HICON large = nullptr, small = nullptr;
  const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (length > 0 && length < MAX_PATH) ExtractIconExW(exe, 0, &large, &small, 1);
  if (!large && small) {
    DestroyIcon(small);
    small = nullptr;
  }
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = frameWindowProc;
  wc.hInstance = mainModule();
  wc.hIcon = large;
  wc.hIconSm = small ? small : large;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFrameClassName;
  dropStaleClass(kFrameClassName, frameWindowProc);
  if (RegisterClassExW(&wc)) return true;
  const bool exists = GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
  return exists;
}

void registerContentClass() {
  if (contentClassRegistered.load()) return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = contentWindowProc;
  wc.hInstance = mainModule();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kContentClassName;
  dropStaleClass(kContentClassName, contentWindowProc);
  RegisterClassExW(&wc);  // a second thread's attempt fails harmlessly
  atomicStore(contentClassRegistered, true);
}

BOOL CALLBACK allowDarkModeForApp(PINIT_ONCE, PVOID, PVOID*) {
  // never loaded here: only a host that already uses it gets dark menus
  if (HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll")) {
    using SetPreferredAppMode = int(WINAPI*)(int);
    if (auto set = reinterpret_cast<SetPreferredAppMode>(
            reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(135))))) {
      set(1);
    }
  }
  return TRUE;
}

void applyDarkFrame(HWND hwnd) {
  const BOOL dark = TRUE;
  DwmSetWindowAttribute(hwnd, kDwmUseImmersiveDarkMode, &dark, sizeof dark);
  const int corner = kDwmCornerRound;
  DwmSetWindowAttribute(hwnd, kDwmWindowCornerPreference, &corner, sizeof corner);
  InitOnceExecuteOnce(&darkModeOnce, allowDarkModeForApp, nullptr, nullptr);
  if (HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll")) {
    using AllowDarkModeForWindow = BOOL(WINAPI*)(HWND, BOOL);
    if (auto allow = reinterpret_cast<AllowDarkModeForWindow>(
            reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(133))))) {
      allow(hwnd, TRUE);
    }
  }
}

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
  atomicStore(record.contentHwnd, static_cast<void*>(content));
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
    atomicStore(self->windowWidth, startup.width);
    atomicStore(self->windowHeight, startup.height);
    loadWindowSettings(*self);
    place = creationRectOnScreen(*self, startup.width, startup.height);
  }
  const int x = place.systemPlaces ? CW_USEDEFAULT : place.x;
  const int y = place.systemPlaces ? CW_USEDEFAULT : place.y;

  HWND hwnd = CreateWindowExW(kFrameExStyle, kFrameClassName, startup.title.c_str(), kFrameStyle,
                              x, y, place.width, place.height, nullptr, nullptr, mainModule(),
                              reinterpret_cast<void*>(static_cast<intptr_t>(id)));
  if (hwnd && self) atomicStore(self->dpi, windowDpi(hwnd));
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
  if (HANDLE closed = static_cast<HANDLE>(startup->closedEvent.get())) SetEvent(closed);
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

// Waits, bounded, until the window is closed for the player (or its thread
// ended); the thread then finishes on its own. Whoever takes the handle out
// of the record closes it; a second taker finds nothing.
void awaitClosedAndReap(PopoutWindow& record) {
  WaitForSingleObject(static_cast<HANDLE>(record.closedEvent.get()), kCloseWaitMs);
  if (HANDLE thread = static_cast<HANDLE>(record.threadHandle.exchange(nullptr))) CloseHandle(thread);
}

std::shared_ptr<void> makeClosedEvent() {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!event) return nullptr;
  return std::shared_ptr<void>(event, CloseHandle);
}

int createWindow(const wchar_t* title, int width, int height) {
  if (!frameClassRegistered) {
    if (!registerFrameClass()) return 0;
    frameClassRegistered = true;
  }
  const int32_t id = drawWindowId();
  WindowRef record = makePopoutWindow();
  atomicStore(record->clientWidth, width);
  atomicStore(record->clientHeight, height);
  // before the record is shared: a destroy on another host thread waits on it
  record->closedEvent = makeClosedEvent();
  if (!record->closedEvent) return 0;
  registryInsert(id, record);

  // the thread's own copy: the host's string is only valid during this call
  auto startup = std::make_shared<WindowStartup>();
  startup->title = title ? title : L"";
  startup->width = width;
  startup->height = height;
  startup->id = id;
  startup->closedEvent = record->closedEvent;
  startup->readyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = startup->readyEvent ? startWindowThread(startup) : nullptr;
  if (!thread) {
    registryErase(id);
    signalWindowClosed(*record);  // a destroy that came meanwhile waits for nothing
    return 0;
  }
  // From here a destroy of the id on another host thread can reap the thread.
  atomicStore(record->threadHandle, static_cast<void*>(thread));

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
  awaitClosedAndReap(*record);
  registryErase(id);
  return 0;
}

// Returns once the window is closed for the player. Its thread then waits
// for the render thread to let go of the swap chain, destroys the window and
// ends on its own: a host whose render thread waits for this one meanwhile
// is not held up.
void destroyWindow(int id) {
  const WindowRef record = registryErase(id);
  if (!record) return;
  if (HWND hwnd = static_cast<HWND>(record->hwnd.load())) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  awaitClosedAndReap(*record);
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
