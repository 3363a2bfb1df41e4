// The one way every view hands its input to its UI context.
#include "render/ui_input.h"

#include "imgui.h"

void feedUiInput(float width, float height, float mouseX, float mouseY, bool leftDown,
                 bool rightDown, int32_t rawWheel) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.MousePos = ImVec2(mouseX, mouseY);
  io.MouseDown[0] = leftDown;
  io.MouseDown[1] = rightDown;
  io.MouseWheel = static_cast<float>(rawWheel) / 120.0f;
}
