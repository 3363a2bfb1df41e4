// The shared UI without a device, set up as initUi sets it up: an atlas with
// the library's built-in font as the base font and an owner context whose
// renderer data (and font texture) is a stand-in. Views (render/ui_view.h)
// then make their contexts from it.
#pragma once
#include <cstdint>

#include "imgui.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "theme/theme.h"

struct SharedUiStandIn {
  int renderer = 0;  // its address stands for the renderer's data
  ImGuiContext* previous = nullptr;
  static ImTextureID fontTexture() { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x5E7)); }

  SharedUiStandIn() {
    previous = ImGui::GetCurrentContext();
    UiShared& s = uiShared();
    s.atlas = IM_NEW(ImFontAtlas)();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    s.atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    s.atlas->SetTexID(fontTexture());
    s.owner = ImGui::CreateContext(s.atlas);
    ImGui::SetCurrentContext(s.owner);
    configureUiContext();
    InitTheme();
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererUserData = &renderer;
    io.BackendRendererName = "stand-in";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    s.fonts[0] = s.atlas->Fonts[0];
    s.fontScales[0] = 1.0f;
    s.fontCount = 1;
    fontTextureRemakes() = 0;
    s.remakeFontTexture = [] {
      uiShared().atlas->SetTexID(fontTexture());
      ++fontTextureRemakes();
    };
    uiReady.exchange(true);
  }
  // How often the shared UI asked the renderer for a new font texture.
  static int& fontTextureRemakes() {
    static int n = 0;
    return n;
  }
  ~SharedUiStandIn() {
    uiReady.exchange(false);
    destroyAllUiViews();
    UiShared& s = uiShared();
    ImGui::SetCurrentContext(s.owner);
    ImGui::GetIO().BackendRendererUserData = nullptr;
    ImGui::DestroyContext(s.owner);
    IM_DELETE(s.atlas);
    s = UiShared{};
    ImGui::SetCurrentContext(previous);
  }
  SharedUiStandIn(const SharedUiStandIn&) = delete;
  SharedUiStandIn& operator=(const SharedUiStandIn&) = delete;
};
