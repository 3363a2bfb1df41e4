// The one way every view hands its input to its UI context.
#include "render/ui_input.h"

#include <cfloat>

#include "core/host_numbers.h"
#include "imgui.h"

namespace {
// Farther than this is on no screen; the UI library floors the position to
// an integer, so NaN, infinity or a huge value must not reach it.
constexpr float kMousePositionLimit = 1.0e6f;
}  // namespace

void feedUiInput(float width, float height, float mouseX, float mouseY, bool leftDown,
                 bool rightDown, int32_t rawWheel) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  const bool onScreen =
      finiteWithin(mouseX, kMousePositionLimit) && finiteWithin(mouseY, kMousePositionLimit);
  io.MousePos = onScreen ? ImVec2(mouseX, mouseY) : ImVec2(-FLT_MAX, -FLT_MAX);  // no mouse
  io.MouseDown[0] = leftDown;
  io.MouseDown[1] = rightDown;
  io.MouseWheel = static_cast<float>(rawWheel) / 120.0f;
}
