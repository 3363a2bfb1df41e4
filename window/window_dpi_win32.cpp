// Per-monitor DPI awareness of the window thread and a window's DPI, through
// functions looked up in user32 at run time (Windows 10 1607 and later).
#include "window/window_dpi_win32.h"

namespace {

template <typename Function>
Function user32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

void makeThreadPerMonitorDpiAware() {
  using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto set = user32Function<SetContext>("SetThreadDpiAwarenessContext");
  if (!set) return;
  // v2 (1703 and later) also scales the title bar and frame; Wine 8 refuses
  // it and takes the first form
  if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

int32_t windowDpi(HWND hwnd) {
  using GetForWindow = UINT(WINAPI*)(HWND);
  if (const auto get = user32Function<GetForWindow>("GetDpiForWindow")) {
    if (const UINT dpi = get(hwnd)) return static_cast<int32_t>(dpi);
  }
  int dpi = 0;
  if (HDC dc = GetDC(hwnd)) {
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
  }
  return dpi > 0 ? dpi : 96;
}
