// A fresh UI context per fuzz input (one font atlas built once and shared),
// the clickable places of the last frame from the UI library's item hooks,
// and the checks every drawn frame must pass.
#pragma once
#include <cstdint>
#include <vector>

#include "core/input_event_queue.h"
#include "imgui.h"

struct FuzzUi {
  ImGuiContext* context = nullptr;
  int assertsAtStart = 0;
  uint32_t appliedTheme = 0;  // the theme generation the context's style shows
  FuzzUi(float width, float height);
  ~FuzzUi();
  FuzzUi(const FuzzUi&) = delete;
  FuzzUi& operator=(const FuzzUi&) = delete;
};

// Centres of the items submitted in the last frame, in submission order.
const std::vector<ImVec2>& fuzzItemCentres();

// After Render: no assertion of the UI library failed, and every clip
// rectangle and vertex fits the integers the renderer turns them into.
void checkDrawnFrame(const FuzzUi& ui);

// Drains a window's queue: only commands (kind 6) with an integral code 1 to
// 47; list positions name an entry of a list of listSize entries.
void checkCommands(InputEventQueue& queue, size_t locoCount, size_t locationCount);
