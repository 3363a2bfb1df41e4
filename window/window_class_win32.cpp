// The pop-out windows' classes (the frame with the game's icon, the content
// window the swap chain presents into) and the frame's dark look: two
// documented DWM attributes, by number for older SDK headers, and two
// undocumented uxtheme exports that Windows 10 (1809 on) has only by ordinal.
#include "window/window_class_win32.h"

#include <dwmapi.h>
#include <shellapi.h>

#include <atomic>

#include "core/atomic_store.h"
#include "window/window_procs_win32.h"

namespace {

constexpr DWORD kDwmUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD kDwmWindowCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr int kDwmCornerRound = 2;  // DWMWCP_ROUND

// uxtheme.dll's exports without a name: SetPreferredAppMode(mode) (1809 had
// AllowDarkModeForApp(BOOL) there, which 1 turns on alike) and
// AllowDarkModeForWindow(hwnd, allow). Dark system menus need both.
constexpr WORD kUxthemeSetPreferredAppMode = 135;
constexpr int kPreferredAppModeAllowDark = 1;  // follows the system's light or dark setting
constexpr WORD kUxthemeAllowDarkModeForWindow = 133;

bool frameClassRegistered = false;  // host thread only
std::atomic<bool> contentClassRegistered{false};
INIT_ONCE darkModeOnce = INIT_ONCE_STATIC_INIT;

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

// A uxtheme export by its ordinal, from a uxtheme.dll already loaded;
// null when there is none.
template <class Function>
Function uxthemeOrdinal(HMODULE uxtheme, WORD ordinal) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(ordinal))));
}

BOOL CALLBACK allowDarkModeForApp(PINIT_ONCE, PVOID, PVOID*) {
  // never loaded here: only a host that already uses it gets dark menus
  if (HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll")) {
    using SetPreferredAppMode = int(WINAPI*)(int);
    if (auto set = uxthemeOrdinal<SetPreferredAppMode>(uxtheme, kUxthemeSetPreferredAppMode)) {
      set(kPreferredAppModeAllowDark);
    }
  }
  return TRUE;
}

}  // namespace

HINSTANCE mainModule() { return GetModuleHandleW(nullptr); }

bool ensureFrameClassRegistered() {
  if (!frameClassRegistered) {
    if (!registerFrameClass()) return false;
    frameClassRegistered = true;
  }
  return true;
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

void applyDarkFrame(HWND hwnd) {
  const BOOL dark = TRUE;
  DwmSetWindowAttribute(hwnd, kDwmUseImmersiveDarkMode, &dark, sizeof dark);
  const int corner = kDwmCornerRound;
  DwmSetWindowAttribute(hwnd, kDwmWindowCornerPreference, &corner, sizeof corner);
  InitOnceExecuteOnce(&darkModeOnce, allowDarkModeForApp, nullptr, nullptr);
  if (HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll")) {
    using AllowDarkModeForWindow = BOOL(WINAPI*)(HWND, BOOL);
    if (auto allow = uxthemeOrdinal<AllowDarkModeForWindow>(uxtheme, kUxthemeAllowDarkModeForWindow)) {
      allow(hwnd, TRUE);
    }
  }
}
