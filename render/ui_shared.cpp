// The settings and style sizes every UI context gets, and the shared pair of
// atlas and renderer-owning context.
#include "render/ui_shared.h"

#include <cstring>

#include "imgui.h"

// Holds the state the UI contexts share and prepares the current one; initUi raises uiReady last,
// and shutdownUi drops it before destroying anything.
std::atomic<bool> uiReady{false};

UiShared& uiShared() {
  static UiShared shared;
  return shared;
}

void scaleUiStyle(ImGuiStyle& style, float scale) {
  // Starts from default sizes, not the style's own, so calls don't compound: 2 after 1.5 gives 2,
  // not 3.
  ImGuiStyle sized;
  sized.WindowRounding = 0.0f;
  sized.WindowBorderSize = 0.0f;
  sized.WindowMinSize = ImVec2(4.0f, 4.0f);
  sized.FrameRounding = 3.0f;
  sized.ScrollbarRounding = 3.0f;
  sized.GrabRounding = 3.0f;
  if (scale != 1.0f) sized.ScaleAllSizes(scale);
  std::memcpy(sized.Colors, style.Colors, sizeof sized.Colors);
  style = sized;
}

void configureUiContext() {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // Null keeps ImGui from reading or writing a settings file.
  io.IniFilename = nullptr;

  ImGui::StyleColorsDark();
  scaleUiStyle(ImGui::GetStyle(), 1.0f);
}

float limitUiScale(float scale) {
  // NaN is unequal to itself and would slip through both comparisons below.
  if (!(scale == scale)) return 1.0f;
  if (scale < kMinUiScale) return kMinUiScale;
  return scale > kMaxUiScale ? kMaxUiScale : scale;
}
