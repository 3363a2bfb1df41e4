// The state record of one pop-out window (or of the overlay's interface),
// shared by the host, window and render threads. Scalars are separate atomics;
// containers carry their own mutexes, taken in the order of core/lock_order.h.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/input_event_queue.h"
#include "core/name_list.h"
#include "core/pointer_router.h"
#include "core/track_label_types.h"
#include "core/ui_input_queue.h"
#include "core/ui_keyboard.h"

// A pop-out window's own windows, thread, pointer routing, DPI and saved
// rectangle (window/native_window.h), and its swap chain with its lock
// (render/present_targets.h): opaque here like ViewFrameState below, made
// by their owners with the record.
struct NativeWindow;
struct PresentTargets;

// The render thread's own state of a view (render/view_frame_state.h),
// opaque here: render/ makes it, and the shared_ptr it makes carries its
// own deleter, so this header needs neither its type nor a deleter.
struct ViewFrameState;

constexpr int kStatusTextBytes = 256;

struct PopoutWindow {
  std::atomic<int32_t> clientWidth{800};
  std::atomic<int32_t> clientHeight{600};
  std::atomic<void*> frameTexture{nullptr};
  std::atomic<float> frameU0{0.0f}, frameV0{0.0f}, frameU1{1.0f}, frameV1{1.0f};  // frameUvRect
  std::atomic<bool> open{true};

  InputEventQueue events;  // events.mutex is the window's eventsMutex

  // The pointer: the window thread (its router, window/native_window.h)
  // routes each message to the host (events) or to the interface (uiInput),
  // whose frames take it from there.
  UiInputQueue uiInput;
  // The interface claimed the mouse in its last frame; the poll filters
  // nothing by it, the pointer's owner is settled when a press happens.
  std::atomic<bool> uiWantsMouse{false};

  char statusText[kStatusTextBytes] = {};
  std::mutex statusMutex;
  std::vector<TextSlot> locoList;
  uint32_t locoListVersion = 0;  // changed with every list stored; under locoListMutex
  std::mutex locoListMutex;
  std::vector<TextSlot> locationList;
  uint32_t locationListVersion = 0;  // likewise, under locationListMutex
  std::mutex locationListMutex;

  std::atomic<float> mapRotation{0.0f};
  std::atomic<float> mapZoom{500.0f};
  std::atomic<bool> syncRotation{false};
  std::atomic<bool> terravueInstalled{false};
  // the companion map mod's two capabilities (KXPOPOUT_SetTerravueCaps):
  // A enables the "Turntable Markers" row, B the rows marked CapB in
  // ui/terravue_menu.cpp
  std::atomic<bool> terravueCapA{false};
  std::atomic<bool> terravueCapB{false};
  std::atomic<bool> followPlayer{false};
  std::atomic<bool> alwaysOnTop{false};
  std::atomic<bool> panDisablesFollow{true};
  std::atomic<bool> rightClickRecenters{true};

  // IconCullingState
  std::atomic<bool> hideCarsWhenZoomedOut{true};
  std::atomic<float> cullThreshold{0.4f};
  std::atomic<bool> hideMuTrailingUnits{true};
  std::atomic<float> locoIconBoost{1.5f};
  std::atomic<bool> showEotd{true};
  std::atomic<bool> hideEotdWhenIconsVisible{true};
  std::atomic<float> eotdDotSize{8.0f};

  // TVState
  std::atomic<int32_t> terravueFlags{0};
  std::atomic<float> terravueFlareScale{0.6f};
  std::atomic<float> terravueJunctionScale{0.6f};
  std::atomic<float> terravueTrackWidthScale{1.25f};
  std::atomic<float> terravueCrossingScale{0.3f};

  // Track labels: the host swaps in a whole new set under trackLabelsMutex;
  // a frame takes a reference to the current one under it and lays that out
  // without holding the lock. Null when there are none.
  std::shared_ptr<const TrackLabelSet> trackLabels;
  std::mutex trackLabelsMutex;
  // This view's last label layout, UI context and keyboard: made and used
  // by the render thread (viewFrameState), null before the view's first
  // frame; destroyed with the record on whichever thread lets it go last,
  // its UI context then released on the render thread. Its one reference
  // is this one.
  std::shared_ptr<ViewFrameState> frameState;
  std::atomic<bool> trackLabelsEnabled{true};
  TrackLabelStyle trackLabelStyle;

  // A pop-out window's own windows and thread, and the swap chain its frames
  // present to, with its lock. Made by the window side before the record is
  // registered and never changed, so every thread reads the pointers without
  // a lock; null in the overlay's record, which has no window of its own.
  std::shared_ptr<NativeWindow> nativeWindow;
  std::shared_ptr<PresentTargets> targets;
};
