// Where a new pop-out window opens: its saved rectangle when the title bar
// lands on a monitor, otherwise the system's default place with the size
// clamped to the primary monitor. Portable: the monitors and the frame come
// from window_placement_win32.cpp. Window threads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "window/window_settings.h"

struct MonitorArea {
  ScreenRect work;  // the monitor's work area in screen pixels
  bool primary;
};

// What the system's frame adds around the client area, in pixels; top
// includes the title bar.
struct FrameInsets {
  int32_t left, top, right, bottom;
};

struct PlacementRequest {
  int32_t savedX, savedY;           // kNoSavedPosition when absent
  int32_t savedWidth, savedHeight;  // 0 or less when absent
  int32_t requestedWidth, requestedHeight;  // the host's size
};

struct CreationRect {
  bool systemPlaces;  // the system's default position; x and y are unused
  int32_t x, y, width, height;
};

// Of the title bar, this much width (or the whole bar, when narrower) and
// half its height must lie on one monitor's work area to be reachable.
constexpr int32_t kReachableTitleWidth = 200;
// A saved size leaving less client area than this, in either direction (a
// minimised window's rectangle, as saved by earlier versions), is not used.
constexpr int32_t kUsableClientPixels = 32;

CreationRect chooseCreationRect(const PlacementRequest& request, const MonitorArea* monitors,
                                size_t monitorCount, const FrameInsets& frame) noexcept;
