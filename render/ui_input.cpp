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

void feedUiInput(float width, float height, const UiInputFrame& input) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  const UiPointerState& p = input.pointer;
  const bool onScreen = p.present && finiteWithin(p.x, kMousePositionLimit) &&
                        finiteWithin(p.y, kMousePositionLimit);
  io.MousePos = onScreen ? ImVec2(p.x, p.y) : ImVec2(-FLT_MAX, -FLT_MAX);  // no mouse
  io.MouseDown[0] = p.down[0];
  io.MouseDown[1] = p.down[1];
  io.MouseWheel = static_cast<float>(input.rawWheel) / 120.0f;
}

void feedUiInput(float width, float height, float mouseX, float mouseY, bool leftDown,
                 bool rightDown, int32_t rawWheel) {
  UiInputFrame input;
  input.pointer.present = true;
  input.pointer.x = mouseX;
  input.pointer.y = mouseY;
  input.pointer.down[0] = leftDown;
  input.pointer.down[1] = rightDown;
  input.rawWheel = rawWheel;
  feedUiInput(width, height, input);
}
