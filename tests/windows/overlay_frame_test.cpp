// The overlay frame through the built DLL on the stand-in engine, drawing into
// a target the test owns: when nothing is drawn, the first placement, the
// alphas in the read-back pixels, the render-target formats, and the engine's
// state and references around a frame and after unload.
#include "windows/overlay_dll_fixture.h"

namespace {

TEST_F(OverlayDllTest, NothingIsDrawnOrPushedWhenHiddenOrWithoutDisplaySize) {
  struct Case {
    const char* name;
    int visible;
    float w, h;
  } cases[] = {{"hidden", 0, kDisplayW, kDisplayH}, {"no width", 1, 0, kDisplayH},
               {"no height", 1, kDisplayW, 0}, {"NaN width", 1, NAN, kDisplayH}};
  for (const Case& c : cases) {
    x.SetOverlayVisible(c.visible);
    x.SetOverlayInput(c.w, c.h, 400, 300, 1, 0, 120);
    frame();
    const std::vector<uint32_t> p = pixels();
    int touched = 0;
    for (uint32_t v : p) touched += !closeRgb(v, kClear, 1.0f);
    EXPECT_EQ(touched, 0) << c.name;
    EXPECT_TRUE(overlayEvents().empty()) << c.name;
    EXPECT_EQ(x.OverlayWantsMouse(), 0) << c.name;
    float w = -1, h = -1;
    x.GetOverlayMapView(&w, &h);
    EXPECT_EQ(w, 0.0f) << c.name;
  }
  // Claimed once, the mouse stays claimed while nothing is drawn.
  x.SetOverlayVisible(1);
  for (int i = 0; i < 3 && !x.OverlayWantsMouse(); ++i) {
    input(400, 300);
    frame();
  }
  ASSERT_EQ(x.OverlayWantsMouse(), 1);
  x.SetOverlayVisible(0);
  input(5, 5);
  frame();
  EXPECT_EQ(x.OverlayWantsMouse(), 1);
}

TEST_F(OverlayDllTest, FirstFramePlacesTheWindowAndShowsTheTintedMap) {
  input(-1, -1);
  frame();
  const MapRect r = mapRect();
  EXPECT_FLOAT_EQ(r.x, 80.0f);
  EXPECT_FLOAT_EQ(r.w, 720.0f);
  const float title = r.y - 80.0f;  // the title bar sits above the image
  EXPECT_GT(title, 8.0f);
  EXPECT_LT(title, 40.0f);
  EXPECT_FLOAT_EQ(r.h, 480.0f - title);

  const std::vector<uint32_t> p = pixels();
  // texel centres of the 2x2 map at the quarter points of the image
  const float quarter[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(closeRgb(at(p, r.px(quarter[i][0]), r.py(quarter[i][1])), tinted(kTexels[i])))
        << "quadrant " << i << " " << std::hex << at(p, r.px(quarter[i][0]), r.py(quarter[i][1]));
  // outside the window's 720 by 480 at (80, 80): the engine's picture
  for (auto pt : {std::make_pair(78.0f, 300.0f), std::make_pair(802.0f, 300.0f),
                  std::make_pair(400.0f, 78.0f), std::make_pair(400.0f, 562.0f)})
    EXPECT_TRUE(closeRgb(at(p, pt.first, pt.second), kClear)) << pt.first << "," << pt.second;
  EXPECT_FALSE(closeRgb(at(p, 300.0f, 80.0f + title / 2), kClear));  // the title bar
}

TEST_F(OverlayDllTest, AlphasFadeTheBackgroundAndTheMapImage) {
  // With the map alpha 0 the image vanishes and the window's background shows.
  struct Case {
    const char* name;
    float alpha, mapAlpha, bgAlpha;
    bool mouseOnOverlay;
    float windowAlpha;  // what the frame is expected to apply
  } cases[] = {
      {"faint", 0.3f, 0.0f, 0.5f, false, 0.3f},
      {"faint with the mouse held", 0.3f, 0.0f, 0.5f, true, 0.5f},
      {"above the threshold", 0.9995f, 0.0f, 0.5f, false, 1.0f},
      {"half map", 0.9995f, 0.5f, 0.5f, false, 1.0f},
      {"map not faded by the window", 0.3f, 1.0f, 0.5f, false, 0.3f},
  };
  for (const Case& c : cases) {
    x.SetOverlayAlpha(c.alpha);
    x.SetOverlayMapAlpha(c.mapAlpha);
    x.SetOverlayMapBgAlpha(c.bgAlpha);
    const MapRect placed = {80, 100, 720, 460};
    const float mx = c.mouseOnOverlay ? placed.px(0.5f) : 5.0f;
    const float my = c.mouseOnOverlay ? placed.py(0.5f) : 5.0f;
    for (int i = 0; i < 3; ++i) {  // settles hover and overlayWantsMouse
      input(mx, my);
      frame();
    }
    ASSERT_EQ(x.OverlayWantsMouse(), c.mouseOnOverlay ? 1 : 0) << c.name;
    const MapRect r = mapRect();
    const std::vector<uint32_t> p = pixels();
    const Rgb background = mix(kClear, kWindowBg, c.bgAlpha * c.windowAlpha);
    for (int i = 0; i < 4; i += 3) {
      const float fx = i == 0 ? 0.25f : 0.75f, fy = i == 0 ? 0.25f : 0.75f;
      const Rgb want = mix(background, tinted(kTexels[i]), c.mapAlpha);
      const uint32_t got = at(p, r.px(fx), r.py(fy));
      EXPECT_TRUE(closeRgb(got, want)) << c.name << " texel " << i << ": got " << std::hex << got
                                   << std::dec << " want " << want.r << "," << want.g << "," << want.b;
    }
  }
}

// A host that loaded the library itself: no device until the overlay's device
// texture names one.
class OverlayNoEngineDeviceTest : public OverlayDllTest {
 protected:
  void SetUp() override {
    offerD3D11 = false;
    OverlayDllTest::SetUp();
  }
};

TEST_F(OverlayNoEngineDeviceTest, DeviceComesFromTheDeviceTexture) {
  input(400, 300);
  frame();
  int touched = 0;
  for (uint32_t v : pixels()) touched += !closeRgb(v, kClear, 1.0f);
  EXPECT_EQ(touched, 0);
  x.SetOverlayDeviceTexture(map);
  frame();
  const MapRect r = mapRect();
  EXPECT_EQ(r.w, 720.0f);
  EXPECT_TRUE(closeRgb(at(pixels(), r.px(0.25f), r.py(0.25f)), tinted(kTexels[0])));
}

// sRGB encoding of one 0..255 channel, for telling the two kinds of view apart
float srgbEncoded(float c) {
  const float v = c / 255.0f;
  return 255.0f * (v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f);
}

TEST_F(OverlayDllTest, BoundTargetFormatsChooseTheView) {
  const Rgb plain = tinted(kTexels[0]);
  const Rgb encoded = {srgbEncoded(plain.r), srgbEncoded(plain.g), srgbEncoded(plain.b)};
  // The engine binds an sRGB view (which would encode); the overlay's own
  // UNORM view writes the UI's values as they are.
  struct Case {
    const char* name;
    DXGI_FORMAT format;
    UINT samples;
    DXGI_FORMAT engineView;
    bool plainWrite;  // false: either kind of write is accepted
  } cases[] = {
      {"typeless under an sRGB view", DXGI_FORMAT_R8G8B8A8_TYPELESS, 1,
       DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, true},
      {"multisampled typeless", DXGI_FORMAT_R8G8B8A8_TYPELESS, 4, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,
       true},
      {"BGRA typeless", DXGI_FORMAT_B8G8R8A8_TYPELESS, 1, DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, true},
      // A fully typed sRGB texture admits no UNORM view under Direct3D 11's
      // casting rules: the frame then draws through the engine's own view.
      {"typed sRGB", DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 1, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, false},
  };
  for (const Case& c : cases) {
    UINT levels = 0;
    engine.device->CheckMultisampleQualityLevels(c.engineView, c.samples, &levels);
    if (levels == 0) {
      ADD_FAILURE() << c.name << ": sample count not supported by the device";
      continue;
    }
    makeTarget(c.format, c.samples, c.engineView);
    input(-1, -1);
    frame();
    const MapRect r = mapRect();
    uint32_t got = at(pixels(), r.px(0.25f), r.py(0.25f));
    if (c.format == DXGI_FORMAT_B8G8R8A8_TYPELESS)  // back to 0xAABBGGRR
      got = (got & 0xFF00FF00u) | ((got >> 16) & 0xFFu) | ((got & 0xFFu) << 16);
    if (c.plainWrite)
      EXPECT_TRUE(closeRgb(got, plain, 5.0f)) << c.name << ": " << std::hex << got;
    else
      EXPECT_TRUE(closeRgb(got, plain, 5.0f) || closeRgb(got, encoded, 5.0f))
          << c.name << ": " << std::hex << got;
  }

  // Outside the table: drawn through the engine's own view, as bound.
  makeTarget(DXGI_FORMAT_R16G16_UNORM);
  input(-1, -1);
  frame();
  const MapRect r = mapRect();
  const uint32_t raw = at(pixels(), r.px(0.25f), r.py(0.25f));
  EXPECT_NEAR(double(raw & 0xFFFF) / 65535.0, plain.r / 255.0, 0.02);
  EXPECT_NEAR(double(raw >> 16) / 65535.0, plain.g / 255.0, 0.02);

  // No target at all: the frame still runs and reports its image.
  frame(false);
  float w = 0;
  x.GetOverlayMapView(&w, nullptr);
  EXPECT_EQ(w, 720.0f);
}

TEST_F(OverlayDllTest, EngineStateAndReferencesAreKeptAndTheMapViewGoesAtUnload) {
  ID3D11ShaderResourceView* engineSrv = nullptr;
  ASSERT_HRESULT_SUCCEEDED(engine.device->CreateShaderResourceView(map, nullptr, &engineSrv));
  const D3D11_VIEWPORT engineViewport = {3, 4, 200, 100, 0.25f, 0.75f};
  const ULONG targetRefs = engineRefCount(targetView);
  const ULONG srvRefs = engineRefCount(engineSrv);
  const ULONG mapRefs = engineRefCount(map);

  auto fn = engine.renderEventFunc;
  auto frameWithEngineState = [&] {
    D3D11_VIEWPORT viewport = {};
    UINT viewports = 0;
    ID3D11RenderTargetView* boundTarget = nullptr;
    ID3D11ShaderResourceView* boundSrv = nullptr;
    ASSERT_TRUE(engineOnRenderThread(engine, [&] {
      ID3D11DeviceContext* c = engine.context;
      c->OMSetRenderTargets(1, &targetView, nullptr);
      c->RSSetViewports(1, &engineViewport);
      c->PSSetShaderResources(0, 1, &engineSrv);
      fn(KXP_OVERLAY_EVENT_ID);
      viewports = 1;
      c->RSGetViewports(&viewports, &viewport);
      c->OMGetRenderTargets(1, &boundTarget, nullptr);
      c->PSGetShaderResources(0, 1, &boundSrv);
    }));
    EXPECT_EQ(boundTarget, targetView);
    EXPECT_EQ(boundSrv, engineSrv);
    if (boundTarget) boundTarget->Release();
    if (boundSrv) boundSrv->Release();
    EXPECT_EQ(viewports, 1u);
    EXPECT_EQ(memcmp(&viewport, &engineViewport, sizeof(viewport)), 0);
    EXPECT_EQ(engineRefCount(targetView), targetRefs);
    EXPECT_EQ(engineRefCount(engineSrv), srvRefs);
    EXPECT_EQ(engineRefCount(map), mapRefs);
  };
  for (int i = 0; i < 3; ++i) {
    input(400, 300, i == 1, false, 0);
    frameWithEngineState();
  }
  const ULONG withView = engineRefCount(engine.device);
  // Without a map the next frame releases the last one's view and makes none.
  x.SetOverlayMapTexture(nullptr, 0, 0, 1, 1);
  frameWithEngineState();
  const ULONG withoutView = engineRefCount(engine.device);
  EXPECT_EQ(withoutView + 1, withView);  // views hold their device
  x.SetOverlayMapTexture(map, 0, 0, 1, 1);
  frameWithEngineState();
  EXPECT_EQ(engineRefCount(engine.device), withView);

  engine.context->ClearState();
  engineSrv->Release();
  enginePluginUnload(engine);
  ASSERT_TRUE(engineFreeDll(engine));
  releaseTarget();
  map->Release();
  map = nullptr;
  EXPECT_EQ(engineRefCount(engine.device), bareDeviceRefs);  // the map view went at the unload
}

}  // namespace

namespace {

// The overlay's labels fade with "Map Elements" as its map image does: at a
// map alpha of 0.3 a thick leader line's middle is its two strokes laid over
// the faded image at 0.3 of their alphas.
TEST_F(OverlayDllTest, LabelsFadeWithTheMapImage) {
  auto setLabels = engineExport<decltype(&KXPOPOUT_SetTrackLabels)>(engine, "KXPOPOUT_SetTrackLabels");
  auto setStyle = engineExport<decltype(&KXPOPOUT_SetTrackLabelStyle)>(engine, "KXPOPOUT_SetTrackLabelStyle");
  ASSERT_NE(setLabels, nullptr);
  ASSERT_NE(setStyle, nullptr);
  const int record = x.GetOverlayWindowHandle();
  ASSERT_NE(record, 0);
  // a nameless label (no text) with one point: a horizontal leader line
  // along the first quarter's row, through the top-left texel's centre
  const float labelX = 0.1f, labelY = 0.75f, pointX = 0.4f, pointY = 0.75f, angle = 0, scale = 1;
  const int first = 0, count = 1;
  setLabels(record, reinterpret_cast<const KXP_Char16*>(u""), &labelX, &labelY, &pointX, &pointY, &first,
            &count, &angle, &scale, 1);
  setStyle(record, 13.0f, 6.0f, 3000.0f, true, false, false, true, 150.0f, 200.0f, true, true, true,
           true, 200.0f, 8000.0f, false, 8.0f);
  x.SetOverlayAlpha(1.0f);
  x.SetOverlayMapBgAlpha(1.0f);
  for (float m : {1.0f, 0.3f}) {
    SCOPED_TRACE(m);
    x.SetOverlayMapAlpha(m);
    for (int i = 0; i < 2; ++i) {
      input(5, 5);
      frame();
    }
    const MapRect r = mapRect();
    const std::vector<uint32_t> p = pixels();
    const Rgb image = mix(kWindowBg, tinted(kTexels[0]), m);
    const Rgb dark = mix(image, {0, 0, 0}, 180.0f / 255.0f * m);
    const Rgb want = mix(dark, {255, 255, 255}, 220.0f / 255.0f * m);
    const uint32_t line = at(p, r.px(0.25f), r.py(0.25f));
    EXPECT_TRUE(closeRgb(line, want, 6.0f)) << std::hex << line << std::dec << " want " << want.r << ","
                                            << want.g << "," << want.b;
  }
}

}  // namespace
