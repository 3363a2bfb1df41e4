// The settings and style sizes every UI context gets, and the shared pair of
// atlas and renderer-owning context.
#include "render/ui_shared.h"

#include "imgui.h"

std::atomic<bool> uiReady{false};

UiShared& uiShared() {
  static UiShared shared;
  return shared;
}

void configureUiContext() {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.IniFilename = nullptr;

  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0.0f;
  style.WindowBorderSize = 0.0f;
  style.WindowMinSize = ImVec2(4.0f, 4.0f);
  style.FrameRounding = 3.0f;
  style.ScrollbarRounding = 3.0f;
  style.GrabRounding = 3.0f;
}
