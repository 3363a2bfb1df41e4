// What the window side keeps of a pop-out window: its two windows and their
// thread, the close signal the host's destroy waits for, the pointer's
// routing and the keys held, the DPI and the saved rectangle. Made with the
// record before it is registered (window/window_record.h) and held by it
// opaquely; the overlay's record, which has no window, has none.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/pointer_router.h"
#include "core/ui_keyboard.h"

// windowX and windowY without a saved value. Any other value, negative ones
// included (monitors left of or above the primary one), is a position.
constexpr int32_t kNoSavedPosition = INT32_MIN;

struct NativeWindow {
  std::atomic<void*> hwnd{nullptr};         // HWND of the top-level window
  std::atomic<void*> contentHwnd{nullptr};  // HWND of the content child window
  // HANDLE of the window thread. Create and destroy may run on two host
  // threads: whoever exchanges it out owns it and closes it.
  std::atomic<void*> threadHandle{nullptr};
  // Event HANDLE, set once by the window thread when the window is closed for
  // the player (saved, hidden, swap chain handed over) or the thread ends:
  // what destroy waits for. Made before the record is registered and never
  // changed; closed with the last holder (the window thread keeps its own).
  std::shared_ptr<void> closedEvent;
  std::atomic<bool> inSizeMove{false};

  // The pointer: the window thread routes each message to the host (the
  // record's events) or to the interface (its uiInput).
  PointerRouter pointer;  // window thread only
  Utf16Joiner typed;      // WM_CHAR's units; window thread only
  uint8_t keysHeld = 0;   // the interface's keys down (bit 1 << UiKey); window thread only

  std::atomic<int32_t> windowX{kNoSavedPosition}, windowY{kNoSavedPosition};
  std::atomic<int32_t> windowWidth{900}, windowHeight{700};
  // The window's DPI (96 is 100 %), set when it is created and on WM_DPICHANGED.
  std::atomic<int32_t> dpi{96};
};
