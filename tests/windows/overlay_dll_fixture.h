// The overlay tests' fixture: a freshly loaded VantorNative.dll on the
// stand-in engine (so each test sees the process's first overlay frame), a
// render target the test owns, a known theme and a four-colour map texture.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "plugin/engine_entry.h"
#include "core/window_registry.h"
#include "engine/stand_in_engine.h"
#include "render/device_resources.h"
#include "support/win_test_util.h"

// 0xAABBGGRR as the textures store it
constexpr uint32_t overlayRgba(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}
struct Rgb {
  float r, g, b;  // 0..255
};
inline Rgb rgbOf(uint32_t p) { return {float(p & 0xFF), float((p >> 8) & 0xFF), float((p >> 16) & 0xFF)}; }
inline Rgb mix(Rgb under, Rgb over, float alpha) {
  return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
          under.b + (over.b - under.b) * alpha};
}
inline bool closeRgb(uint32_t pixel, Rgb want, float tolerance = 4.0f) {
  const Rgb got = rgbOf(pixel);
  return std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
         std::fabs(got.b - want.b) <= tolerance;
}

constexpr int kDisplayW = 900, kDisplayH = 600;
constexpr Rgb kClear = {10, 20, 30};
constexpr Rgb kWindowBg = {51, 102, 153};  // the test theme's windowBg (0.2, 0.4, 0.6, 1)
// Map texels TL, TR, BL, BR and the theme's mapTint (1, 0.5, 1): green halves.
const uint32_t kTexels[4] = {overlayRgba(200, 40, 40), overlayRgba(40, 200, 40),
                             overlayRgba(40, 40, 200), overlayRgba(200, 200, 40)};
inline Rgb tinted(uint32_t texel) {
  const Rgb t = rgbOf(texel);
  return {t.r, t.g * 128.0f / 255.0f, t.b};
}

// The exports the overlay tests call, each resolved the same way.
#define VN_OVERLAY_EXPORTS(X) \
  X(SetOverlayVisible) \
  X(SetOverlayAlpha) \
  X(SetOverlayMapAlpha) \
  X(SetOverlayMapBgAlpha) \
  X(SetOverlayMapTexture) \
  X(SetOverlayDeviceTexture) \
  X(SetOverlayInput) \
  X(PollOverlayInput) \
  X(OverlayWantsMouse) \
  X(GetOverlayMapView) \
  X(GetOverlayMouseMapPos) \
  X(GetOverlayWindowHandle) \
  X(PollInputEvents) \
  X(SetTheme)

struct OverlayExports {
#define VN_OVERLAY_EXPORT(name) decltype(&KXPOPOUT_##name) name = nullptr;
  VN_OVERLAY_EXPORTS(VN_OVERLAY_EXPORT)
  VN_OVERLAY_EXPORT(DestroyWindow)
#undef VN_OVERLAY_EXPORT
};

// The published image rectangle, in display pixels.
struct MapRect {
  float x = 0, y = 0, w = 0, h = 0;
  float px(float fx) const { return x + fx * w; }
  float py(float fy) const { return y + fy * h; }
};

class OverlayDllTest : public ::testing::Test {
 protected:
  StandInEngine& engine = standInEngine();
  OverlayExports x;
  ID3D11Texture2D* target = nullptr;
  ID3D11RenderTargetView* targetView = nullptr;
  ID3D11Texture2D* map = nullptr;
  float mouseX = -1, mouseY = -1;
  ULONG bareDeviceRefs = 0;  // before the DLL was loaded

  // The plug-in linked into the test program instead of the DLL: for what
  // needs the plug-in's insides (a record erased as the window module would).
  bool linked = false;
  bool offerD3D11 = true;  // false: the plug-in finds no device at load

  void SetUp() override {
    ASSERT_TRUE(engineStart(engine));
    engine.offerGraphics = true;
    engine.offerD3D11 = offerD3D11;
    // a load left by another test would carry its UI context (and window places) over
    ASSERT_EQ(GetModuleHandleW(L"VantorNative.dll"), nullptr);
    bareDeviceRefs = engineRefCount(engine.device);
    if (linked) {
      PluginEntry entry;
      entry.load = UnityPluginLoad;
      entry.unload = UnityPluginUnload;
      entry.getRenderEventFunc = KXPOPOUT_GetRenderEventFunc;
      engineUseLinkedPlugin(engine, entry);
    } else {
      ASSERT_TRUE(engineLoadDll(engine, engineProgramDir() + L"VantorNative.dll"));
    }
    enginePluginLoad(engine);
    ASSERT_NE(engine.renderEventFunc, nullptr);
#define VN_OVERLAY_EXPORT(name) \
  x.name = linked ? &KXPOPOUT_##name : engineExport<decltype(x.name)>(engine, "KXPOPOUT_" #name); \
  ASSERT_NE(x.name, nullptr) << #name;
    VN_OVERLAY_EXPORTS(VN_OVERLAY_EXPORT)
#undef VN_OVERLAY_EXPORT
    // built with the window module only
    x.DestroyWindow = engineExport<decltype(x.DestroyWindow)>(engine, "KXPOPOUT_DestroyWindow");
    if (linked) x.DestroyWindow = [](int id) { registryErase(id); };
    setTheme();
    makeTarget(DXGI_FORMAT_R8G8B8A8_UNORM);
    map = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM,
                            std::vector<uint32_t>(kTexels, kTexels + 4));
    ASSERT_NE(map, nullptr);
    x.SetOverlayMapTexture(map, 0, 0, 1, 1);
    x.SetOverlayVisible(1);
  }

  void TearDown() override {
    if (engine.dll) {
      enginePluginUnload(engine);
      engineFreeDll(engine);
    }
    if (linked) {
      enginePluginUnload(engine);
      releaseAtUnload();
      engine.plugin = {};
      engine.renderEventFunc = nullptr;
    }
    // a window thread holds the library until it has ended, just after its window went
    EXPECT_TRUE(within(2000, [] { return !GetModuleHandleW(L"VantorNative.dll"); }))
        << "the library is still loaded";
    engine.offerD3D11 = true;
    engine.context->OMSetRenderTargets(0, nullptr, nullptr);
    engine.context->ClearState();
    releaseTarget();
    if (map) map->Release();
    map = nullptr;
  }

  void setTheme() {
    KXP_ThemePalette palette = {};
    const float colours[9][4] = {{0.2f, 0.4f, 0.6f, 1.0f}, {0.3f, 0.6f, 0.9f, 1.0f},
                                 {1.0f, 1.0f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f},
                                 {1.0f, 0.5f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.2f, 0.8f},
                                 {0.9f, 0.2f, 0.2f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f},
                                 {0.0f, 0.0f, 0.0f, 0.0f}};
    memcpy(palette.rgba, colours, sizeof(colours));
    x.SetTheme(&palette, 0);
  }

  void releaseTarget() {
    if (targetView) targetView->Release();
    if (target) target->Release();
    targetView = nullptr;
    target = nullptr;
  }

  // The engine's picture: a texture of the format and sample count with a
  // view of viewFormat (the texture's own format when UNKNOWN).
  void makeTarget(DXGI_FORMAT format, UINT samples = 1, DXGI_FORMAT viewFormat = DXGI_FORMAT_UNKNOWN) {
    releaseTarget();
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = kDisplayW;
    desc.Height = kDisplayH;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc.Count = samples;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET;
    ASSERT_HRESULT_SUCCEEDED(engine.device->CreateTexture2D(&desc, nullptr, &target));
    D3D11_RENDER_TARGET_VIEW_DESC viewDesc = {};
    viewDesc.Format = viewFormat == DXGI_FORMAT_UNKNOWN ? format : viewFormat;
    viewDesc.ViewDimension = samples > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
    ASSERT_HRESULT_SUCCEEDED(engine.device->CreateRenderTargetView(target, &viewDesc, &targetView));
  }

  void input(float mx, float my, bool left = false, bool right = false, int wheel = 0) {
    mouseX = mx;
    mouseY = my;
    x.SetOverlayInput(kDisplayW, kDisplayH, mx, my, left, right, wheel);
  }

  // One overlay event with the test's target cleared and bound, as the
  // engine has it when the host issues the event.
  void frame(bool bindTarget = true) {
    ID3D11RenderTargetView* view = bindTarget ? targetView : nullptr;
    auto fn = engine.renderEventFunc;
    ASSERT_TRUE(engineOnRenderThread(engine, [&] {
      const float clear[4] = {kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f};
      if (targetView) engine.context->ClearRenderTargetView(targetView, clear);
      engine.context->OMSetRenderTargets(view ? 1 : 0, view ? &view : nullptr, nullptr);
      fn(KXP_OVERLAY_EVENT_ID);
    }));
  }

  // The target's 32-bit pixels (resolved first when multisampled), read on
  // the render thread like every other use of the engine's context.
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out;
    EXPECT_TRUE(engineOnRenderThread(engine, [&] { out = readTarget(); }));
    return out;
  }
  std::vector<uint32_t> readTarget() {
    D3D11_TEXTURE2D_DESC desc = {};
    target->GetDesc(&desc);
    if (desc.SampleDesc.Count <= 1) return engineReadPixels(engine, target);
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    ID3D11Texture2D* single = nullptr;
    if (FAILED(engine.device->CreateTexture2D(&desc, nullptr, &single))) return {};
    engine.context->ResolveSubresource(single, 0, target, 0, desc.Format);
    std::vector<uint32_t> out = engineReadPixels(engine, single);
    single->Release();
    return out;
  }
  static uint32_t at(const std::vector<uint32_t>& p, float px, float py) {
    return p[size_t(int(py)) * kDisplayW + size_t(int(px))];
  }

  // The image rectangle as the exports report it: the size directly, the
  // origin through the mouse-to-map position of a mouse at (0, 0).
  MapRect mapRect() {
    MapRect r;
    x.GetOverlayMapView(&r.w, &r.h);
    x.SetOverlayInput(kDisplayW, kDisplayH, 0, 0, 0, 0, 0);
    float fx = 0, fy = 0;
    x.GetOverlayMouseMapPos(&fx, &fy);
    r.x = -fx * r.w;
    r.y = -fy * r.h;
    x.SetOverlayInput(kDisplayW, kDisplayH, mouseX, mouseY, 0, 0, 0);
    return r;
  }

  std::vector<InputEvent> overlayEvents() {
    std::vector<InputEvent> out(300);
    out.resize(size_t(x.PollOverlayInput(out.data(), int(out.size()))));
    return out;
  }
  std::vector<InputEvent> recordEvents(int id) {
    std::vector<InputEvent> out(300);
    out.resize(size_t(x.PollInputEvents(id, out.data(), int(out.size()))));
    return out;
  }
};
