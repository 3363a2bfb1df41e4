// Monitor work areas and frame insets for the placement decision, and the
// restored rectangle of a closing window. Window threads. Coordinates are in
// the calling thread's DPI awareness (physical pixels on a window thread).
#include "window/window_placement_win32.h"

namespace {

constexpr size_t kMaxMonitors = 16;

struct MonitorList {
  MonitorArea areas[kMaxMonitors];
  size_t count = 0;
};

ScreenRect toScreenRect(const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& list = *reinterpret_cast<MonitorList*>(data);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    list.areas[list.count++] =
        MonitorArea{toScreenRect(info.rcWork), (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
  }
  return list.count < kMaxMonitors;
}

FrameInsets frameInsets() {
  RECT r = {0, 0, 0, 0};
  if (!AdjustWindowRectEx(&r, kFrameStyle, FALSE, kFrameExStyle)) return FrameInsets{0, 0, 0, 0};
  return FrameInsets{-r.left, -r.top, r.right, r.bottom};
}

}  // namespace

CreationRect creationRectOnScreen(const NativeWindow& w, int32_t requestedWidth,
                                  int32_t requestedHeight) {
  MonitorList monitors;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
  const PlacementRequest request{w.windowX.load(),     w.windowY.load(), w.windowWidth.load(),
                                 w.windowHeight.load(), requestedWidth,   requestedHeight};
  return chooseCreationRect(request, monitors.areas, monitors.count, frameInsets());
}

bool restoredWindowRect(HWND hwnd, ScreenRect& out) {
  if (IsIconic(hwnd) || IsZoomed(hwnd)) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (GetWindowPlacement(hwnd, &placement)) {
      // workspace coordinates: relative to the work area of the window's
      // monitor (the one it is restored onto, also while minimised)
      RECT rect = placement.rcNormalPosition;
      MONITORINFO info = {};
      info.cbSize = sizeof info;
      if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info)) {
        OffsetRect(&rect, info.rcWork.left - info.rcMonitor.left,
                   info.rcWork.top - info.rcMonitor.top);
      }
      out = toScreenRect(rect);
      return true;
    }
  }
  RECT rect = {};
  if (!GetWindowRect(hwnd, &rect)) return false;
  out = toScreenRect(rect);
  return true;
}
