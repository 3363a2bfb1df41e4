// Process-wide state of the in-game overlay: set by the host's overlay
// exports, read and partly written by the overlay frame on the render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/input_event_queue.h"
#include "core/pointer_router.h"
#include "core/ui_input_queue.h"
#include "core/ui_keyboard.h"
#include "overlay/overlay_placement.h"

struct PopoutWindow;

struct OverlayState {
  std::atomic<bool> overlayVisible{false};
  std::atomic<float> overlayAlpha{1.0f};
  std::atomic<float> overlayMapAlpha{1.0f};
  std::atomic<float> overlayBgAlpha{1.0f};
  // The overlay's interface scale (1 as at 96 DPI); only the host sets it.
  std::atomic<float> overlayUiScale{1.0f};
  std::atomic<void*> overlayMapTexture{nullptr};
  std::atomic<float> overlayMapU0{0.0f}, overlayMapV0{1.0f}, overlayMapU1{1.0f}, overlayMapV1{0.0f};
  std::atomic<void*> overlayDeviceTexture{nullptr};
  std::atomic<float> overlayDisplayWidth{0.0f}, overlayDisplayHeight{0.0f};
  std::atomic<float> overlayMouseX{-1.0f}, overlayMouseY{-1.0f};
  std::atomic<bool> overlayLeftDown{false}, overlayRightDown{false};
  std::atomic<int32_t> overlayWheelDelta{0};
  std::atomic<bool> overlayWantsMouse{false};
  std::atomic<float> overlayMapOriginX{-1.0f}, overlayMapOriginY{-1.0f};
  std::atomic<float> overlayMapWidth{0.0f}, overlayMapHeight{0.0f};
  std::atomic<int32_t> overlayWindowId{0};
  std::mutex overlayCreateMutex;  // order: core/lock_order.h
  InputEventQueue overlayEvents;
  // Keys and typed characters from the host (KXPOPOUT_SendOverlayKey and
  // KXPOPOUT_SendOverlayText) for the overlay's interface; only its keyboard
  // events are used, the pointer comes from the fields above. The joiner
  // keeps a high surrogate for the next text, under overlayKeys.mutex.
  UiInputQueue overlayKeys;
  Utf16Joiner overlayTyped;
  // The overlay frame's pointer gesture (render thread only): Host for one
  // whose first press was on the map image, which overlayEvents then follows
  // to its releases; Interface for any other, which it never sees.
  PointerOwner overlayGestureOwner = PointerOwner::None;
  bool overlayLeftOwed = false, overlayRightOwed = false;  // presses reported, releases due

  // The overlay window's placement as read from the settings file or last
  // changed by the player; under overlayPlacementMutex, held for a copy only.
  std::mutex overlayPlacementMutex;
  OverlayPlacement overlayPlacement;
  bool overlayPlacementKnown = false;
  // Whether the settings file was read for it (kPlacementUnread, ...): once
  // per process, by the first of the engine's load, the host showing the
  // overlay, or a pop-out window's save.
  std::atomic<int32_t> overlayPlacementRead{0};
  OverlayPlacementWatch overlayPlacementWatch;  // render thread only
};

constexpr int32_t kPlacementUnread = 0, kPlacementReading = 1, kPlacementRead = 2;

extern OverlayState overlayState;

// One of its fields in the shape of a settings row's field (ui/settings_rows.h).
template <std::atomic<float> OverlayState::*M>
std::atomic<float>& overlayFloat(PopoutWindow&) { return overlayState.*M; }
