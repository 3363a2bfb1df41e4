// UI contexts without a renderer for the tests: a real context that runs
// frames on the calling thread, with its font atlas built. Whatever thread
// the test draws on.
#pragma once
#include "imgui.h"

// Builds the atlas's texture data (with the default font when none was
// added), which a context needs before its first frame.
inline void buildHeadlessFonts(ImFontAtlas* atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// A new context, made current: no settings file, frames 1/60 s apart, its
// atlas (the shared one when given) built. The display size is the caller's.
inline ImGuiContext* makeHeadlessUiContext(ImFontAtlas* sharedAtlas = nullptr) {
  ImGuiContext* context = ImGui::CreateContext(sharedAtlas);
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DeltaTime = 1.0f / 60.0f;
  buildHeadlessFonts(io.Fonts);
  return context;
}

// The dark colours with the library's small window minimum, as the map
// interface's tests draw it.
inline void useDarkTestStyle() {
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowMinSize = ImVec2(4, 4);
}
