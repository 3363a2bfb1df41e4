// The shared UI: the font atlas, and the context that owns the UI renderer on
// the engine's device (with every context's settings, style and theme, so it
// reads like a view's). Set up on the thread that creates the device
// resources; afterwards used only by the render thread.
#include <windows.h>

#include <cstring>

#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "render/ui_context.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "theme/theme.h"

namespace {

constexpr float kSymbolFontPx = 14.0f;
constexpr int kPathBytes = 260;

// The loader treats a missing file as a programming error (an assertion); a
// missing font is normal here, so look before loading.
bool fileExists(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

ImFont* addFontIfPresent(const char* path, float px, const ImFontConfig* config = nullptr,
                         const ImWchar* ranges = nullptr) {
  if (!path[0] || !fileExists(path)) return nullptr;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(path, px, config, ranges);
}

// "ProggyClean.ttf" in the directory of the library file, or "" if unknown.
void proggyCleanPath(char (&path)[kPathBytes]) {
  memset(path, 0, sizeof(path));
  HMODULE module = GetModuleHandleA("VantorNative.dll");
  if (!module) return;
  if (GetModuleFileNameA(module, path, kPathBytes) == 0) {
    path[0] = '\0';
    return;
  }
  char* slash = strrchr(path, '\\');
  if (!slash) {
    path[0] = '\0';
    return;
  }
  slash[1] = '\0';
  if (strcat_s(path, kPathBytes, "ProggyClean.ttf") != 0) path[0] = '\0';
}

void addFonts() {
  char proggy[kPathBytes];
  proggyCleanPath(proggy);
  ImFont* base = addFontIfPresent(proggy, kBaseFontPx);
  if (!base) base = addFontIfPresent("C:\\Windows\\Fonts\\consola.ttf", kBaseFontPx);
  if (!base) base = addFontIfPresent("C:\\Windows\\Fonts\\lucon.ttf", kBaseFontPx);
  // Merging needs a font to merge into: without any base file the built-in
  // font comes first, as the atlas would have added it anyway.
  if (!base) ImGui::GetIO().Fonts->AddFontDefault();

  static const ImWchar symbolRanges[] = {0x2699, 0x2699, 0x25CE, 0x25CE, 0};
  ImFontConfig symbols;
  symbols.MergeMode = true;
  symbols.GlyphMinAdvanceX = 13.0f;
  addFontIfPresent("C:\\Windows\\Fonts\\seguisym.ttf", kSymbolFontPx, &symbols, symbolRanges);
  ImGui::GetIO().Fonts->Build();
}

// The font texture from the atlas as it is now, through the renderer's own
// objects; the views keep pointing at them.
void remakeFontTexture() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(uiShared().owner);
  ImGui_ImplDX11_InvalidateDeviceObjects();
  ImGui_ImplDX11_CreateDeviceObjects();
  ImGui::SetCurrentContext(previous);
}

}  // namespace

void initUi(ID3D11Device* device, ID3D11DeviceContext* context) {
  IMGUI_CHECKVERSION();
  UiShared& shared = uiShared();
  shared.atlas = IM_NEW(ImFontAtlas)();
  shared.owner = ImGui::CreateContext(shared.atlas);
  ImGui::SetCurrentContext(shared.owner);
  configureUiContext();
  InitTheme();

  addFonts();
  if (shared.atlas->Fonts.Size > 0) {
    shared.fonts[0] = shared.atlas->Fonts[0];
    shared.fontScales[0] = 1.0f;
    shared.fontCount = 1;
  }
  shared.remakeFontTexture = remakeFontTexture;
  ImGui_ImplDX11_Init(device, context);
  uiReady.exchange(true);
}

// The views first: they only point at the owner's renderer data and at the
// atlas, which go last.
void shutdownUi() {
  if (!uiReady.load()) return;
  uiReady.exchange(false);
  destroyAllUiViews();
  UiShared& shared = uiShared();
  ImGui::SetCurrentContext(shared.owner);
  ImGui_ImplDX11_Shutdown();
  ImGui::DestroyContext(shared.owner);
  IM_DELETE(shared.atlas);
  shared = UiShared{};
}
