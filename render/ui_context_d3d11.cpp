// The shared UI: the font atlas, and the context that owns the UI renderer on
// the engine's device (with every context's settings, style and theme, so it
// reads like a view's). Set up on the thread that creates the device
// resources; afterwards used only by the render thread.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "render/com_holder.h"
#include "render/device_resources.h"
#include "render/glyph_atlas_builder.h"
#include "render/system_fonts.h"
#include "render/ui_context.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "theme/theme.h"

namespace {

constexpr int kPathBytes = 260;
// A build still running at teardown ends on its own; this long at most is
// waited for it.
constexpr unsigned kBuilderStopWaitMs = 2000;

// A font file read whole; absent when missing or unreadable (normal here).
FontFile readFontFile(const char* path, const char* name) {
  FontFile f;
  if (!path[0]) return f;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return f;
  std::ifstream in(path, std::ios::binary);
  if (!in) return f;
  auto bytes = std::make_shared<std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                            std::istreambuf_iterator<char>());
  if (bytes->empty() || fontFaceCount(*bytes) < 1) return f;
  f.name = name;
  f.bytes = bytes;
  return f;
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

// The base font (ProggyClean beside the library, else Consolas, else Lucida
// Console, else the UI library's built-in font), the symbol font, and the
// system's fonts for every other character and for large sizes.
FontRecipe fontRecipe() {
  FontRecipe r;
  char proggy[kPathBytes];
  proggyCleanPath(proggy);
  r.base = readFontFile(proggy, "ProggyClean.ttf");
  if (!r.base.present()) r.base = readFontFile("C:\\Windows\\Fonts\\consola.ttf", "consola.ttf");
  if (!r.base.present()) r.base = readFontFile("C:\\Windows\\Fonts\\lucon.ttf", "lucon.ttf");
  r.symbols = readFontFile("C:\\Windows\\Fonts\\seguisym.ttf", "seguisym.ttf");
  r.catalog = &systemFontCatalog();
  return r;
}

// The font texture of a new atlas: the device's, with its view as the
// atlas's texture id. The previous one goes once the new one is in use.
ComHolder<ID3D11ShaderResourceView>& fontTextureView() {
  static ComHolder<ID3D11ShaderResourceView>* view = new ComHolder<ID3D11ShaderResourceView>();
  return *view;
}

bool uploadFontTexture(ImFontAtlas& atlas) {
  ID3D11Device* device = blitPipeline().device.load();
  if (!device) return false;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  if (!pixels || width <= 0 || height <= 0) return false;
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = static_cast<UINT>(width);
  desc.Height = static_cast<UINT>(height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  D3D11_SUBRESOURCE_DATA data = {};
  data.pSysMem = pixels;
  data.SysMemPitch = desc.Width * 4;
  ComHolder<ID3D11Texture2D> texture;
  if (FAILED(device->CreateTexture2D(&desc, &data, texture.put())) || !texture) return false;
  D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
  viewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  viewDesc.Texture2D.MipLevels = 1;
  ComHolder<ID3D11ShaderResourceView> view;
  if (FAILED(device->CreateShaderResourceView(texture.get(), &viewDesc, view.put())) || !view) return false;
  atlas.SetTexID(static_cast<ImTextureID>(view.get()));
  ID3D11ShaderResourceView* taken = view.ptr;
  view.ptr = nullptr;
  fontTextureView().reset(taken);
  return true;
}

}  // namespace

void initUi(ID3D11Device* device, ID3D11DeviceContext* context) {
  IMGUI_CHECKVERSION();
  UiShared& shared = uiShared();
  // Without even the built-in font (no memory) an empty atlas stands in:
  // the library's own build then gives it the built-in font.
  if (!setUpUiFonts(fontRecipe())) {
    shared.built.reset(new BuiltGlyphAtlas());
    shared.built->atlas = IM_NEW(ImFontAtlas)();
    shared.atlas = shared.built->atlas;
  }
  ImGuiContext* previous = ImGui::GetCurrentContext();
  shared.owner = ImGui::CreateContext(shared.atlas);
  ImGui::SetCurrentContext(shared.owner);
  configureUiContext();
  InitTheme();
  shared.uploadFontTexture = uploadFontTexture;
  ImGui_ImplDX11_Init(device, context);
  // The current context is the thread's own: one left current here would
  // point at freed memory once another thread (the unload, a device
  // shutdown) tears the UI down, and the next context made on this thread
  // would count its allocation there. Frames set their view's and restore.
  ImGui::SetCurrentContext(previous);
  uiReady.exchange(true);
}

// The views first: they only point at the owner's renderer data and at the
// atlas, which go last.
void shutdownUi() {
  if (!uiReady.load()) return;
  uiReady.exchange(false);
  stopGlyphAtlasBuilder(kBuilderStopWaitMs);
  destroyAllUiViews();
  UiShared& shared = uiShared();
  ImGui::SetCurrentContext(shared.owner);
  ImGui_ImplDX11_Shutdown();
  ImGui::DestroyContext(shared.owner);
  fontTextureView().reset();
  shared = UiShared{};  // the atlas goes with its build
}
