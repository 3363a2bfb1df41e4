// A pop-out window's swap chain on its content window, the view of its back
// buffer and the lock that keeps a frame and the window thread taking them
// out at a close apart. The window side makes it with the record, before the
// record is registered (window/window_record.h); the overlay's record, which
// presents to no window of its own, has none. The record holds it opaquely.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

// Platform objects are held as opaque pointers so this header stays portable.
struct IDXGISwapChain;
struct ID3D11RenderTargetView;

struct PresentTargets {
  // Keeps a frame (render thread) and the window thread taking the swap
  // chain out when the window closes apart. Order: core/lock_order.h.
  std::mutex targetsMutex;
  IDXGISwapChain* swapChain = nullptr;                 // guarded by targetsMutex
  ID3D11RenderTargetView* renderTargetView = nullptr;  // guarded by targetsMutex
  // The device generation (device_resources.h) swapChain was made on; under
  // targetsMutex.
  uint32_t swapChainGeneration = 0;
  // The thread whose frames draw into swapChain (0: none yet); under
  // targetsMutex. A closed window's swap chain is let go of only there.
  uint32_t drawingThread = 0;
  // The size of swapChain's buffers, which a frame draws at; under
  // targetsMutex.
  int32_t swapChainWidth = 0, swapChainHeight = 0;
};

// Made here, so the shared_ptr carries the deleter of this folder.
std::shared_ptr<PresentTargets> makePresentTargets();
