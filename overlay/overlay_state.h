// Process-wide state of the in-game overlay: set by the host's overlay
// exports, read and partly written by the overlay frame on the render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/input_event_queue.h"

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
  std::mutex overlayCreateMutex;  // taken before registryMutex
  InputEventQueue overlayEvents;
};

extern OverlayState overlayState;
