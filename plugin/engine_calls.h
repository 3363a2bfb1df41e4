// Which of the engine's calls into the plug-in may run at the same time, and
// the gate that keeps the ones sharing the device's objects apart.
//
// The engine's plug-in interface promises little about threads; what Unity
// does (and what the stand-in engine in tests/engine does the same way):
//
//  call                          thread                  may overlap
//  UnityPluginLoad               main (the thread whose  a device event, once the
//                                first call loads the    callback is registered (the
//                                library)                engine may call it from
//                                                        inside the registration or
//                                                        on the render thread)
//  UnityPluginUnload             main, at the end        render events already
//                                                        queued (the main thread runs
//                                                        ahead of the render thread);
//                                                        a device event until the
//                                                        callback is unregistered
//  device events: initialize,    render thread (the      load, unload; never a render
//  shutdown, before/after reset  main thread without     event (the same thread)
//                                threaded rendering)
//  render events                 render thread, one at   load, unload; the host's
//                                a time, only after the  exports, window threads
//                                load (the host gets the
//                                function through an
//                                export)
//  DllMain (FreeLibrary)         the last thread to let  anything still running; it
//                                go of the library: the  does nothing (no COM release,
//                                host's, or a window,    no UI teardown under the
//                                builder or saver thread loader lock): load, unload
//                                ending through          and the shutdown event
//                                FreeLibraryAndExitThread release everything
//
// What two of them share: the device's objects (BlitPipeline, the overlay's
// map view), the shared UI (UiShared, the UI renderer, every view's context,
// the UI library's current context) — made by load and the initialise event,
// used by render events, released by the shutdown event and unload. So those
// four run one at a time, through the gate below (the outermost lock of
// core/lock_order.h): a render event tries it and is skipped while one of
// the others runs; those wait for it, bounded. Before/after reset do nothing
// (Direct3D 11 has no reset). Registering and unregistering the device
// callback happen outside the gate: the engine may call back from inside.
// What render events share with other threads has its own locks
// (core/lock_order.h).
#pragma once
#include <chrono>
#include <mutex>
#include <thread>

// Bounds the wait of load, unload and a device event for a render event (or
// one another) to end; a frame is much shorter.
constexpr unsigned kEngineCallWaitMs = 5000;

class EngineCallGate {
 public:
  // A render event: never waits; false while load, unload or a device event
  // holds the gate.
  bool tryEnterRenderEvent() noexcept {
    try {
      return mutex_.try_lock();
    } catch (...) {
      return false;
    }
  }
  // Load, unload, a device event: false if the gate stayed held this long.
  // Tried again every millisecond: these calls are rare, and the wait is
  // for one frame's end.
  bool enter(unsigned boundMs = kEngineCallWaitMs) noexcept {
    try {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
      for (;;) {
        if (mutex_.try_lock()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } catch (...) {
      return false;
    }
  }
  void leave() noexcept { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds the gate for a scope when it was entered.
class EngineCall {
 public:
  // renderEvent: tries once; otherwise waits at most boundMs.
  EngineCall(EngineCallGate& gate, bool renderEvent, unsigned boundMs = kEngineCallWaitMs) noexcept
      : gate_(gate),
        entered_(renderEvent ? gate.tryEnterRenderEvent() : gate.enter(boundMs)) {}
  ~EngineCall() {
    if (entered_) gate_.leave();
  }
  EngineCall(const EngineCall&) = delete;
  EngineCall& operator=(const EngineCall&) = delete;
  explicit operator bool() const noexcept { return entered_; }

 private:
  EngineCallGate& gate_;
  bool entered_;
};
