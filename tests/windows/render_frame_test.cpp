// A pop-out window's frame on the stand-in engine's render thread: when it
// draws, its swap chain's size, the pixels it presents, and the engine state
// it leaves behind.
#include <d3dcompiler.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "imgui.h"
#include "render/state_backup.h"
#include "render/window_frame.h"
#include "render/window_input.h"
#include "windows/render_fixture.h"

namespace {

// 4x4 texels, each its own colour: texel (x, y) = (40 + 60x, 40 + 60y, 128).
std::vector<uint32_t> gridPixels() {
  // Rows follow each other, so texel (3, 1) is entry 1 * 4 + 3 = 7 and holds (220, 100, 128).
  std::vector<uint32_t> p(16);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) p[y * 4 + x] = rgba(40 + 60 * x, 40 + 60 * y, 128);
  return p;
}

// Compares red, green and blue and ignores alpha. Neighbouring grid texels differ by 60 in one
// channel, so the tolerance absorbs rounding but not a wrong texel.
bool closeTo(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

class WindowFrameTest : public RenderTest {
 protected:
  TestWindow window;
  ID3D11Texture2D* texture = nullptr;

  // The base class starts the engine first, because the device used here comes from it.
  void SetUp() override {
    RenderTest::SetUp();
    initDeviceResources(engine.device);
    texture = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, gridPixels());
    ASSERT_NE(texture, nullptr);
  }
  // The window goes first: its swap chain is released on the render thread before the base class
  // releases the device resources.
  void TearDown() override {
    window.destroy();
    if (texture) texture->Release();
    RenderTest::TearDown();
  }
  // Tests that release a texture of their own set frameTexture to null first, so that no later
  // frame is handed a freed texture.
  void setTexture(ID3D11Texture2D* t, float u0, float v0, float u1, float v1) {
    window.record->frameU0 = u0;
    window.record->frameV0 = v0;
    window.record->frameU1 = u1;
    window.record->frameV1 = v1;
    window.record->frameTexture = t;
  }
  UINT swapChainWidth() {
    DXGI_SWAP_CHAIN_DESC d = {};
    // Without a swap chain the width reads as 0, so a comparison with a real width fails instead
    // of dereferencing null.
    if (!window.record->targets->swapChain) return 0;
    window.record->targets->swapChain->GetDesc(&d);
    return d.BufferDesc.Width;
  }
};

// While the player drags an edge (inSizeMove) frames go on: the picture
// follows the window instead of freezing until the mouse is let go.
TEST_F(WindowFrameTest, NothingIsDrawnWithoutATextureButFramesGoOnWhileSizing) {
  window.create(160, 120);
  frame(window);
  EXPECT_EQ(window.record->targets->swapChain, nullptr);
  setTexture(texture, 0, 0, 1, 1);
  // The sizing flag is set before the first frame that has a texture, so even creating the swap
  // chain must work during a drag.
  window.record->nativeWindow->inSizeMove = true;
  frame(window);
  EXPECT_NE(window.record->targets->swapChain, nullptr);
  EXPECT_NE(window.record->targets->renderTargetView, nullptr);
}

TEST_F(WindowFrameTest, SwapChainFollowsTheClientSizeAndSurvivesSizeZero) {
  window.create(160, 120);
  setTexture(texture, 0, 0, 1, 1);
  frame(window);
  ASSERT_EQ(swapChainWidth(), 160u);
  // Kept for comparing addresses only; no reference is taken, so it must not be used to reach the
  // swap chain later.
  IDXGISwapChain* first = window.record->targets->swapChain;

  // One zero dimension is enough to stand for a minimised window; the height stays at 120.
  window.record->clientWidth = 0;  // minimised
  frame(window);
  EXPECT_EQ(window.record->targets->swapChain, first);
  window.record->clientWidth = 160;
  frame(window);
  EXPECT_EQ(window.record->targets->swapChain, first);

  // The real window and the record are resized separately, because the default window procedure
  // used here does not update the record.
  SetWindowPos(window.content, nullptr, 0, 0, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  window.record->clientWidth = 200;
  frame(window);
  EXPECT_EQ(swapChainWidth(), 200u);
  DXGI_SWAP_CHAIN_DESC d = {};
  window.record->targets->swapChain->GetDesc(&d);
  EXPECT_EQ(d.BufferDesc.Height, 120u);
  EXPECT_EQ(d.BufferCount, 2u);
  EXPECT_EQ(d.SwapEffect, DXGI_SWAP_EFFECT_DISCARD);
  EXPECT_EQ(d.OutputWindow, window.content);
}

// A size drag: every frame between the steps draws, at the step's size. The
// buffers follow in place (one swap chain through the drag, resized once per
// frame at most).
TEST_F(WindowFrameTest, DuringASizeDragEachFrameDrawsAtTheNewSize) {
  window.create(160, 120);
  setTexture(texture, 0, 0, 1, 1);
  frame(window);
  IDXGISwapChain* const first = window.record->targets->swapChain;
  ASSERT_NE(first, nullptr);
  window.record->nativeWindow->inSizeMove = true;
  // The steps grow both sides, change the width alone, shrink, move by a single pixel and grow
  // again, so a resize that works in one direction only is noticed.
  const struct {
    int w, h;
  } steps[] = {{200, 150}, {260, 150}, {120, 90}, {121, 91}, {300, 200}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.w << "x" << step.h);
    SetWindowPos(window.content, nullptr, 0, 0, step.w, step.h, SWP_NOZORDER | SWP_NOACTIVATE);
    window.record->clientWidth = step.w;
    window.record->clientHeight = step.h;
    frame(window);
    // The same address after every step shows that the buffers were resized and the swap chain was
    // not replaced.
    EXPECT_EQ(window.record->targets->swapChain, first);
    DXGI_SWAP_CHAIN_DESC d = {};
    window.record->targets->swapChain->GetDesc(&d);
    EXPECT_EQ(d.BufferDesc.Width, UINT(step.w));
    EXPECT_EQ(d.BufferDesc.Height, UINT(step.h));
    ID3D11Texture2D* buffer = nullptr;
    ASSERT_TRUE(SUCCEEDED(window.record->targets->swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                                               reinterpret_cast<void**>(&buffer))));
    D3D11_TEXTURE2D_DESC b = {};
    buffer->GetDesc(&b);
    // GetBuffer added a reference. It has to go before the next step, as DXGI refuses to resize
    // buffers that are still referenced.
    buffer->Release();
    EXPECT_EQ(b.Width, UINT(step.w));
    EXPECT_EQ(b.Height, UINT(step.h));
  }
  window.record->nativeWindow->inSizeMove = false;
}

TEST_F(WindowFrameTest, FirstFrameTakesTheDeviceFromTheTexture) {
  // Undoes the initialisation from SetUp, so the frame is left with the texture as its way to a
  // device.
  releaseDeviceResources();
  ASSERT_EQ(blitPipeline().device.load(), nullptr);
  window.create(96, 64);
  setTexture(texture, 0, 0, 1, 1);
  frame(window);
  EXPECT_EQ(blitPipeline().device.load(), engine.device);
  EXPECT_TRUE(uiReady.load());
  EXPECT_NE(window.record->targets->swapChain, nullptr);
}

// The engine's device went and came back (device events, the plug-in loaded
// as the engine loads it) while a window stays open: the next frame lets go
// of the swap chain made on the device before, there on the render thread,
// and draws through a fresh one on the current device.
TEST_F(WindowFrameTest, AfterTheDeviceIsInitialisedAgainTheNextFrameMakesAFreshSwapChain) {
  struct Case {
    const char* name;
    int firstEvent;  // then the initialise event
    bool newDevice;  // the engine comes back with another device
  };
  // The case with another device must stay last: it destroys the window, and the loop would use
  // the missing record in a further round.
  const Case cases[] = {
      {"shut down, initialised", 1, false},
      {"before reset, initialised", 2, false},
      {"shut down, initialised with another device", 1, true},
  };
  enginePluginLoad(engine);
  shutdownUi();  // the picture is the blit alone
  constexpr int W = 148, H = 84;
  window.create(W, H);
  // Kept for the last case, which puts the engine back on them before the fixture is torn down.
  ID3D11Device* const firstDevice = engine.device;
  ID3D11DeviceContext* const firstContext = engine.context;
  int colour = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ID3D11Texture2D* before = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM,
                                                std::vector<uint32_t>(16, rgba(200, 40, 40)));
    ASSERT_NE(before, nullptr);
    setTexture(before, 0, 0, 1, 1);
    frame(window);
    IDXGISwapChain* old = window.record->targets->swapChain;
    ASSERT_NE(old, nullptr);
    old->AddRef();  // kept, so its release shows and its address is not reused
    engineDeviceEvent(engine, c.firstEvent);
    // The texture belongs to the device that is going away, so the record lets go of it before the
    // test releases it.
    window.record->frameTexture = nullptr;
    before->Release();
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    // The test owns one reference to the new device and one to its context, and gives both back at
    // the end of the round.
    if (c.newDevice) {
      const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
      ASSERT_HRESULT_SUCCEEDED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0,
                                                 &level, 1, D3D11_SDK_VERSION, &device, nullptr,
                                                 &context));
      // Swapped before the initialise event, so that the plug-in finds the new device when the
      // event arrives.
      engine.device = device;
      engine.context = context;
    }
    engineDeviceEvent(engine, 0);
    shutdownUi();
    // One reference is the window's and one is the test's. A count of 1 here would mean the event
    // itself had released the swap chain.
    EXPECT_EQ(engineRefCount(old), 2u) << "released before a frame, off the render thread";
    // The rounds want green, blue, green, while the picture before each device change is red. A
    // stale picture from before the change or from the previous round therefore cannot pass.
    const uint32_t want = (++colour % 2) ? rgba(30, 200, 60) : rgba(40, 60, 220);
    ID3D11Texture2D* after = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM,
                                               std::vector<uint32_t>(16, want));
    ASSERT_NE(after, nullptr);
    setTexture(after, 0, 0, 1, 1);
    const std::vector<uint32_t> shot = presentAndCapture(W, H, [&] {
      frame(window);
      frame(window);
    });
    IDXGISwapChain* fresh = window.record->targets->swapChain;
    // The addresses can be compared because the test's reference keeps the old swap chain alive,
    // so a new one cannot take its place in memory.
    EXPECT_NE(fresh, old);
    // Only the test's own reference may be left once the frames have run.
    EXPECT_EQ(engineRefCount(old), 1u) << "the old swap chain was kept";
    old->Release();
    ASSERT_NE(fresh, nullptr);
    ID3D11Device* freshDevice = nullptr;
    fresh->GetDevice(__uuidof(ID3D11Device), reinterpret_cast<void**>(&freshDevice));
    EXPECT_EQ(freshDevice, engine.device) << "made on another device than the current one";
    // GetDevice added a reference, which would otherwise spoil the count of the other device
    // below.
    if (freshDevice) freshDevice->Release();
    ASSERT_EQ(shot.size(), size_t(W * H)) << "no capture of an offscreen X window of " << W << "x" << H;
    // The middle pixel is enough for a texture of one colour: for 148x84 it is entry 42 * 148 + 74
    // = 6290.
    EXPECT_TRUE(closeTo(shot[size_t(H / 2) * W + W / 2], want)) << std::hex << shot[size_t(H / 2) * W + W / 2];
    window.record->frameTexture = nullptr;
    after->Release();
    // Order matters here. The shutdown event and the window's destruction drop what was made on
    // the other device, the engine gets its first device back, and the context is released before
    // the device. Only then can the device's last Release return 0.
    if (c.newDevice) {  // back to the engine's first device, the other one let go of
      engineDeviceEvent(engine, 1);
      window.destroy();
      engine.device = firstDevice;
      engine.context = firstContext;
      context->Release();
      EXPECT_EQ(device->Release(), 0u) << "something still holds the other device";
      engineDeviceEvent(engine, 0);
      shutdownUi();
    }
  }
  enginePluginUnload(engine);
}

// What the window presented, as Wine rendered it into its offscreen X window.
struct Probe {
  // In the whole-texture case 0.625 of the width is 0.625 * 4 = 2.5 texels, the centre of texel 2.
  // At a centre, filtering does not mix in a neighbour, so the exact colour can be expected.
  float fx, fy;  // fraction of the window where the blit lands on a texel centre
  int tx, ty;    // that texel
};
struct PresentCase {
  const char* name;
  DXGI_FORMAT format;
  float u0, v0, u1, v1;
  std::vector<Probe> probes;
  bool srgb;
};

// Applies the standard sRGB curve to red, green and blue and sets alpha to 255. For example, 160
// becomes 90 and 128 becomes 55.
uint32_t srgbToLinear(uint32_t c) {
  auto lin = [](uint32_t v) {
    const double s = v / 255.0;
    const double l = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    return uint32_t(std::lround(l * 255.0));
  };
  return rgba(lin(c & 0xFF), lin((c >> 8) & 0xFF), lin((c >> 16) & 0xFF));
}

TEST_F(WindowFrameTest, PresentedPixelsShowTheTextureSubRectangle) {
  // For the lower right quarter of the texture: 0.25 of the window gives u = 0.5 + 0.25 * 0.5 =
  // 0.625, which is texel 2, and 0.75 gives 0.875, which is texel 3.
  const std::vector<Probe> quarter = {{0.25f, 0.25f, 2, 2}, {0.75f, 0.25f, 3, 2},
                                      {0.25f, 0.75f, 2, 3}, {0.75f, 0.75f, 3, 3}};
  const PresentCase cases[] = {
      {"whole texture", DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0, 1, 1,
       {{0.125f, 0.125f, 0, 0}, {0.625f, 0.375f, 2, 1}, {0.875f, 0.875f, 3, 3}}, false},
      {"sub-rectangle", DXGI_FORMAT_R8G8B8A8_UNORM, 0.5f, 0.5f, 1, 1, quarter, false},
      {"flipped", DXGI_FORMAT_R8G8B8A8_UNORM, 0, 1, 1, 0,
       {{0.125f, 0.125f, 0, 3}, {0.625f, 0.375f, 2, 2}, {0.875f, 0.875f, 3, 0}}, false},
      {"typeless", DXGI_FORMAT_R8G8B8A8_TYPELESS, 0.5f, 0.5f, 1, 1, quarter, false},
      {"srgb keeps srgb", DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0.5f, 0.5f, 1, 1, quarter, true},
  };
  // Each case differs from the one before, so a frame that presents nothing
  // (the old picture stays) fails. The UI would draw over the picture; this
  // test looks at the blit alone.
  shutdownUi();
  constexpr int W = 172, H = 96;
  window.create(W, H);
  const std::vector<uint32_t> grid = gridPixels();
  for (const PresentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same bytes are uploaded for every format, so differences in the expected picture come
    // from how the format is read.
    ID3D11Texture2D* t = engineMakeTexture(engine, 4, 4, c.format, grid);
    ASSERT_NE(t, nullptr);
    setTexture(t, c.u0, c.v0, c.u1, c.v1);
    const std::vector<uint32_t> shot = presentAndCapture(W, H, [&] {
      frame(window);
      frame(window);
    });
    ASSERT_EQ(shot.size(), size_t(W * H)) << "no capture of an offscreen X window of " << W << "x" << H;
    for (const Probe& p : c.probes) {
      uint32_t want = grid[p.ty * 4 + p.tx];
      if (c.srgb) want = srgbToLinear(want);  // sampled through an sRGB view
      // Pixel x has its centre at x + 0.5, hence the half taken off. With W = 172, 0.125 * 172 -
      // 0.5 = 21, and the centre of pixel 21 is exactly an eighth of the width.
      const int x = int(std::lround(p.fx * W - 0.5f)), y = int(std::lround(p.fy * H - 0.5f));
      const uint32_t got = shot[size_t(y) * W + x];
      EXPECT_TRUE(closeTo(got, want)) << "texel " << p.tx << "," << p.ty << std::hex << ": got "
                                      << got << " want " << want;
    }
    // Cleared before the release, since the window outlives this round's texture.
    window.record->frameTexture = nullptr;
    t->Release();
  }
}

TEST_F(WindowFrameTest, WheelReachesTheUiOnceInNotches) {
  window.create(64, 64);
  ASSERT_TRUE(uiReady.load());
  const UiOwnerCurrent owner;  // the input goes to the current context
  // 120 is the Windows wheel delta of one notch, so the two entries must add up to 2.0.
  pushUiInput(window.record->uiInput, uiWheel(120));
  pushUiInput(window.record->uiInput, uiWheel(120));
  feedWindowInput(*window.record, 64, 64);
  EXPECT_EQ(ImGui::GetIO().MouseWheel, 2.0f);
  EXPECT_EQ(window.record->uiInput.count, 0);
  // Feeding again with an empty queue must give zero, otherwise the same notches would scroll
  // twice.
  feedWindowInput(*window.record, 64, 64);
  EXPECT_EQ(ImGui::GetIO().MouseWheel, 0.0f);
  // a whole frame takes it as well
  setTexture(texture, 0, 0, 1, 1);
  pushUiInput(window.record->uiInput, uiWheel(-120));
  frame(window);
  EXPECT_EQ(window.record->uiInput.count, 0);
}

TEST_F(WindowFrameTest, WithoutUiThePictureIsStillPresentedAndUiWantsMouseKept) {
  shutdownUi();
  window.create(64, 64);
  setTexture(texture, 0, 0, 1, 1);
  // Set by hand to a value that a frame without UI has no reason to write, so a frame that resets
  // it is noticed.
  window.record->uiWantsMouse = true;
  frame(window);
  EXPECT_NE(window.record->targets->swapChain, nullptr);
  EXPECT_TRUE(window.record->uiWantsMouse.load());
}

// ---------------------------------------------------------------------------
// The engine's state around a frame.

struct EngineState {
  ID3D11Texture2D* targetTexture = nullptr;
  ID3D11RenderTargetView* rtv = nullptr;
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11InputLayout* layout = nullptr;
  ID3D11Buffer* constants = nullptr;
  ID3D11ShaderResourceView* srv = nullptr;
  ID3D11SamplerState* sampler = nullptr;
  ID3D11BlendState* blend = nullptr;
  ID3D11RasterizerState* raster = nullptr;
  ID3D11DepthStencilState* depth = nullptr;
  ID3D11Texture2D* srvTexture = nullptr;

  // The objects that bind puts on the context and whose reference counts the tests compare. The
  // two textures are left out, as they are bound only through their views, and release handles
  // them separately.
  std::vector<IUnknown*> all() {
    return {rtv, vs, ps, layout, constants, srv, sampler, blend, raster, depth};
  }
  // Makes one object for each piece of state that is checked. The tests compare pointers, so a
  // frame that leaves an equal but different object bound still fails.
  void create(StandInEngine& e) {
    ID3D11Device* d = e.device;
    targetTexture = engineMakeTexture(e, 8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, {});
    d->CreateRenderTargetView(targetTexture, nullptr, &rtv);
    srvTexture = engineMakeTexture(e, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, gridPixels());
    d->CreateShaderResourceView(srvTexture, nullptr, &srv);
    // The input layout is checked against this shader's POSITION input, so the compiled code must
    // stay alive until CreateInputLayout has run.
    const char vsText[] = "float4 main(float4 p : POSITION) : SV_Position { return p; }";
    const char psText[] = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }";
    ID3DBlob* vsCode = nullptr;
    ID3DBlob* psCode = nullptr;
    D3DCompile(vsText, sizeof(vsText) - 1, "vs", nullptr, nullptr, "main", "vs_5_0", 0, 0, &vsCode, nullptr);
    D3DCompile(psText, sizeof(psText) - 1, "ps", nullptr, nullptr, "main", "ps_5_0", 0, 0, &psCode, nullptr);
    d->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs);
    d->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps);
    D3D11_INPUT_ELEMENT_DESC element = {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    d->CreateInputLayout(&element, 1, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout);
    vsCode->Release();
    psCode->Release();
    D3D11_BUFFER_DESC bd = {};
    // Direct3D 11 requires constant buffer sizes to be multiples of 16.
    bd.ByteWidth = 64;
    bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    d->CreateBuffer(&bd, nullptr, &constants);
    D3D11_SAMPLER_DESC sd = {};
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.MaxLOD = 1;
    d->CreateSamplerState(&sd, &sampler);
    D3D11_BLEND_DESC blendDesc = {};
    blendDesc.RenderTarget[0].BlendEnable = TRUE;
    blendDesc.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    blendDesc.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    blendDesc.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    blendDesc.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    blendDesc.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
    blendDesc.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blendDesc.RenderTarget[0].RenderTargetWriteMask = 0x7;
    d->CreateBlendState(&blendDesc, &blend);
    // Wireframe, front culling and scissoring all differ from the Direct3D defaults, so falling
    // back to the default state cannot look like a restore.
    D3D11_RASTERIZER_DESC rd = {};
    rd.FillMode = D3D11_FILL_WIREFRAME;
    rd.CullMode = D3D11_CULL_FRONT;
    rd.ScissorEnable = TRUE;
    d->CreateRasterizerState(&rd, &raster);
    D3D11_DEPTH_STENCIL_DESC dd = {};
    dd.DepthEnable = TRUE;
    dd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    dd.DepthFunc = D3D11_COMPARISON_LESS;
    d->CreateDepthStencilState(&dd, &depth);
  }
  // Binds everything to the first slots, with values that can be told apart afterwards. The
  // context holds references of its own from here on, so reference counts are meant to be taken
  // after this call.
  void bind(ID3D11DeviceContext* c, UINT viewportCount) {
    c->OMSetRenderTargets(1, &rtv, nullptr);
    D3D11_VIEWPORT vp[16];
    // Each viewport is different, so a mix-up of order shows: number 3 is at (3, 6) with size
    // 13x23. Sixteen is the most Direct3D 11 can bind.
    for (UINT i = 0; i < 16; ++i) vp[i] = {float(i), float(2 * i), float(10 + i), float(20 + i), 0.25f, 0.75f};
    c->RSSetViewports(viewportCount, vp);
    c->VSSetShader(vs, nullptr, 0);
    c->VSSetConstantBuffers(0, 1, &constants);
    c->PSSetShader(ps, nullptr, 0);
    c->IASetInputLayout(layout);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
    c->PSSetShaderResources(0, 1, &srv);
    c->PSSetSamplers(0, 1, &sampler);
    const float factor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    c->OMSetBlendState(blend, factor, 0x00FF00FFu);
    c->RSSetState(raster);
    c->OMSetDepthStencilState(depth, 7);
  }
  // Render targets and viewports are read straight from the context; the rest is read through
  // capture, which the frame code's backup type provides. Must run where nothing else is using the
  // context.
  void expectBound(ID3D11DeviceContext* c, UINT viewportCount) {
    ID3D11RenderTargetView* targets[8] = {};
    c->OMGetRenderTargets(8, targets, nullptr);
    EXPECT_EQ(targets[0], rtv);
    // OMGetRenderTargets adds a reference to each view it returns; keeping them would upset the
    // counts compared afterwards.
    for (auto* t : targets) if (t) t->Release();
    // Goes in as the size of the array and comes back as the number of viewports bound.
    UINT count = 16;
    D3D11_VIEWPORT vp[16] = {};
    c->RSGetViewports(&count, vp);
    ASSERT_EQ(count, viewportCount);
    for (UINT i = 0; i < count; ++i) {
      EXPECT_EQ(vp[i].TopLeftX, float(i));
      EXPECT_EQ(vp[i].Height, float(20 + i));
      EXPECT_EQ(vp[i].MaxDepth, 0.75f);
    }
    // The backup holds references to what it captured until this function returns, so callers
    // count references after the call.
    DeviceStateBackup now;
    capture(now, c);
    EXPECT_EQ(now.vertexShader.get(), vs);
    EXPECT_EQ(now.vertexConstantBuffer.get(), constants);
    EXPECT_EQ(now.pixelShader.get(), ps);
    EXPECT_EQ(now.inputLayout.get(), layout);
    EXPECT_EQ(now.topology, D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
    EXPECT_EQ(now.pixelShaderResource.get(), srv);
    EXPECT_EQ(now.pixelSampler.get(), sampler);
    EXPECT_EQ(now.blendState.get(), blend);
    EXPECT_EQ(now.blendFactor[2], 0.3f);
    EXPECT_EQ(now.sampleMask, 0x00FF00FFu);
    EXPECT_EQ(now.rasterizerState.get(), raster);
    EXPECT_EQ(now.depthStencilState.get(), depth);
    EXPECT_EQ(now.stencilRef, 7u);
  }
  void release(ID3D11DeviceContext* c) {
    // Unbinding first makes the context drop its references, so the releases below are not held up
    // by it.
    c->ClearState();
    for (IUnknown* o : all()) if (o) o->Release();
    if (targetTexture) targetTexture->Release();
    if (srvTexture) srvTexture->Release();
  }
};

TEST_F(WindowFrameTest, CaptureAndRestoreKeepAnyViewportCount) {
  EngineState s;
  s.create(engine);
  ID3D11DeviceContext* c = engine.context;
  // Covers no viewport, one, several and the maximum.
  for (UINT count : {0u, 1u, 5u, 16u}) {
    SCOPED_TRACE(count);
    s.bind(c, count);
    // Counted while the objects are bound, so the context's own references are part of the
    // baseline.
    const std::vector<ULONG> before = refCounts(s.all());
    {
      // The inner scope ends the backup's life before the counts are compared; a reference that
      // restore or the destructor fails to give back then shows.
      DeviceStateBackup backup;
      capture(backup, c);
      EXPECT_EQ(backup.viewportCount, count);
      // Wipes the context, so whatever is found bound afterwards must have come from restore.
      c->ClearState();
      restore(backup, c);
    }
    s.expectBound(c, count);
    EXPECT_EQ(refCounts(s.all()), before);
  }
  // Capturing a cleared context must work too and give null objects, no viewports and an undefined
  // topology.
  c->ClearState();
  DeviceStateBackup empty;
  capture(empty, c);
  EXPECT_EQ(empty.viewportCount, 0u);
  EXPECT_EQ(empty.topology, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
  EXPECT_EQ(empty.renderTargets[0].get(), nullptr);
  EXPECT_EQ(empty.vertexShader.get(), nullptr);
  s.release(c);
}

TEST_F(WindowFrameTest, AFrameLeavesTheEngineStateAsItFoundIt) {
  EngineState s;
  s.create(engine);
  ID3D11DeviceContext* c = engine.context;
  window.create(120, 80);
  setTexture(texture, 0, 0, 1, 1);
  frame(window);  // makes the swap chain: the one frame that unbinds the targets

  // Frames use this same context on the render thread, and an immediate context may not be used by
  // two threads at once, so binding and checking happen there as well.
  ASSERT_TRUE(engineOnRenderThread(engine, [&] { s.bind(c, 3); }));
  const std::vector<ULONG> before = refCounts(s.all());
  frame(window);
  ASSERT_TRUE(engineOnRenderThread(engine, [&] { s.expectBound(c, 3); }));
  // Equal counts show that the frame neither kept a reference to the engine's objects nor released
  // one too many.
  EXPECT_EQ(refCounts(s.all()), before);

  // a frame that replaces the swap chain for a new size leaves no target bound
  SetWindowPos(window.content, nullptr, 0, 0, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  window.record->clientWidth = 100;
  // Everything is bound again, so the empty target slots expected below must be the result of the
  // frame and not of earlier state.
  ASSERT_TRUE(engineOnRenderThread(engine, [&] { s.bind(c, 3); }));
  frame(window);
  ASSERT_TRUE(engineOnRenderThread(engine, [&] {
    ID3D11RenderTargetView* targets[8] = {};
    c->OMGetRenderTargets(8, targets, nullptr);
    for (auto* t : targets) {
      EXPECT_EQ(t, nullptr);
      // Reached only when the expectation above has failed; the reference from OMGetRenderTargets
      // is still given back.
      if (t) t->Release();
    }
  }));
  // ClearState touches the context, so this runs on the render thread too, before TearDown
  // destroys the window and releases the device resources.
  ASSERT_TRUE(engineOnRenderThread(engine, [&] { s.release(c); }));
}

}  // namespace
