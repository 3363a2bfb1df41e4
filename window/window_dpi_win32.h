// Per-monitor DPI for pop-out windows, whatever awareness the host process
// has. The functions are looked up at run time, so the library still loads
// on systems (and Wine versions) without them. Window threads.
#pragma once
#include <windows.h>

#include <cstdint>

// Per-monitor v2 where the system has it, else per-monitor; unchanged where
// threads cannot have an awareness of their own.
void makeThreadPerMonitorDpiAware();

// The window's DPI; where the system cannot tell per window, the screen's.
int32_t windowDpi(HWND hwnd);
