// A pop-out window's own thread: it creates both windows, runs their message
// loop and ends once the window is destroyed (window_thread_win32.cpp).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Shared by the creating call and the window thread; whichever lets go last
// frees it. outcomeMutex decides, once, whether the window came in time.
struct WindowStartup {
  std::wstring title;
  int32_t width = 0, height = 0, id = 0;
  HANDLE readyEvent = nullptr;
  std::shared_ptr<void> closedEvent;  // the native window's: set on every way out
  std::mutex outcomeMutex;
  bool created = false;    // under outcomeMutex
  bool abandoned = false;  // under outcomeMutex: create gave up waiting
  ~WindowStartup() {
    if (readyEvent) CloseHandle(readyEvent);
  }
};
using StartupRef = std::shared_ptr<WindowStartup>;

// Host thread: starts the window thread of a registered record's id, with
// the thread's own reference to this library. readyEvent is set once the
// window is created, or not (created, under outcomeMutex). The thread's
// handle, or null when it did not start.
HANDLE startWindowThread(const StartupRef& startup);
