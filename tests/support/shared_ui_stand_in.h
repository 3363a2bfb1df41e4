// The shared UI without a device, set up as initUi sets it up: an atlas with
// the library's built-in font as the base font (or the recipe's fonts) and
// an owner context whose renderer data (and font texture) is a stand-in.
// Views (render/ui_view.h) then make their contexts from it. Font atlas
// builds run inline, so a frame sees a new size or character at once.
#pragma once
#include <cstdint>

#include "imgui.h"
#include "core/glyph_demand.h"
#include "render/glyph_atlas_builder.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "theme/theme.h"

struct SharedUiStandIn {
  int renderer = 0;  // its address stands for the renderer's data
  ImGuiContext* previous = nullptr;
  static ImTextureID fontTexture() { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x5E7)); }

  SharedUiStandIn(const FontRecipe& recipe = FontRecipe{}) {
    previous = ImGui::GetCurrentContext();
    UiShared& s = uiShared();
    setGlyphAtlasBuildsInline(true);  // a frame sees its fonts at once
    resetGlyphDemand();  // no characters from earlier tests
    setUpUiFonts(recipe);
    s.atlas->SetTexID(fontTexture());
    s.owner = ImGui::CreateContext(s.atlas);
    ImGui::SetCurrentContext(s.owner);
    configureUiContext();
    InitTheme();
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererUserData = &renderer;
    io.BackendRendererName = "stand-in";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    fontTextureRemakes() = 0;
    s.uploadFontTexture = [](ImFontAtlas& atlas) {
      atlas.SetTexID(fontTexture());
      ++fontTextureRemakes();
      return true;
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
    stopGlyphAtlasBuilder(2000);
    setGlyphAtlasBuildsInline(false);
    s = UiShared{};  // the atlas goes with its build
    ImGui::SetCurrentContext(previous);
  }
  SharedUiStandIn(const SharedUiStandIn&) = delete;
  SharedUiStandIn& operator=(const SharedUiStandIn&) = delete;
};
