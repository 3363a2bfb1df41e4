// The window thread's side of placement: the monitors as the system reports
// them, the creation rectangle for a record, and the restored rectangle that
// a closing window saves. Window threads; Windows only.
#pragma once
#include <windows.h>

#include "window/native_window.h"
#include "window/window_placement.h"

constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFrameExStyle = WS_EX_APPWINDOW;

// From the window's loaded settings and the host's requested size.
CreationRect creationRectOnScreen(const NativeWindow& window, int32_t requestedWidth,
                                  int32_t requestedHeight);

// The window's normal (restored) outer rectangle in screen pixels, also while
// it is minimised or maximised.
bool restoredWindowRect(HWND hwnd, ScreenRect& out);
