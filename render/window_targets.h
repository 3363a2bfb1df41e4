// A closed pop-out window's swap chain and view on their way from its window
// thread to the render thread that drew them. The window thread takes them
// out of the record, lists them here and waits (window/window_close_win32.cpp);
// the render thread releases them at its next render event.
#pragma once
#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

struct TargetsHandOver {
  enum State : int { kWaiting, kTaken, kReclaimed };
  ID3D11RenderTargetView* view = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  uint32_t drawingThread = 0;  // the only thread whose render event releases them
  std::atomic<int> state{kWaiting};  // whoever moves it on from kWaiting releases both
  HANDLE released = nullptr;         // set by the render thread once both are gone
  ~TargetsHandOver() {
    if (released) CloseHandle(released);
  }
};
using TargetsHandOverRef = std::shared_ptr<TargetsHandOver>;

// Window thread, view and swapChain filled in: lists the hand-over for the
// next render event of its drawing thread (or of any thread, none having
// drawn), which releases both and sets released. When it cannot be listed,
// released stays null: nothing will release them but the window thread.
void listTargetsHandOver(const TargetsHandOverRef& handOver);
