// The shared device resources and the engine entry, linked into the test
// program and driven by the stand-in engine: where the device comes from,
// repeated and failed initialisation, release, device and render events.
#include <atomic>
#include <cstdint>

#include "imgui.h"
#include "windows/render_fixture.h"

namespace {

// TearDown also runs when an assertion ends a test early, so the undoing sits here: first the
// plug-in's registration with the engine, then a replaced shader text, and last the base class,
// which releases the device resources and checks the UI assertion count.
class DeviceResourcesTest : public RenderTest {
 protected:
  void TearDown() override {
    enginePluginUnload(engine);
    blitVertexShaderSource = savedVs;
    RenderTest::TearDown();
  }
  // Read when the fixture object is built, before the test body runs, so it still points at the
  // real shader text after a test has replaced it.
  const char* savedVs = blitVertexShaderSource;
};

void expectReady(StandInEngine& e) {
  BlitPipeline& p = blitPipeline();
  EXPECT_EQ(p.device.load(), e.device);
  EXPECT_NE(p.context, nullptr);
  EXPECT_TRUE(p.blitVertexShader && p.blitPixelShader && p.uvRectBuffer && p.linearClampSampler &&
              p.opaqueBlendState && p.noCullRasterizerState && p.noDepthStencilState);
  EXPECT_TRUE(uiReady.load());
  EXPECT_NE(uiShared().owner, nullptr);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the UI's context left current on the thread that made it";
}

// Joined with ||, a single object that survives the release is enough to fail. The ImGui context
// itself is not looked at, only uiReady.
void expectReleased() {
  BlitPipeline& p = blitPipeline();
  EXPECT_EQ(p.device.load(), nullptr);
  EXPECT_EQ(p.context, nullptr);
  EXPECT_FALSE(p.blitVertexShader || p.blitPixelShader || p.uvRectBuffer || p.linearClampSampler ||
               p.opaqueBlendState || p.noCullRasterizerState || p.noDepthStencilState);
  EXPECT_FALSE(uiReady.load());
}

TEST_F(DeviceResourcesTest, NullDeviceChangesNothingAndReleaseTwiceIsHarmless) {
  initDeviceResources(nullptr);
  expectReleased();
  initDeviceResources(engine.device);
  expectReady(engine);
  // Null is not a request to release: what was made for the real device has to stay.
  initDeviceResources(nullptr);
  expectReady(engine);
  releaseDeviceResources();
  expectReleased();
  releaseDeviceResources();
  expectReleased();
}

// Counts are compared with each other, not with fixed numbers, because the engine holds references
// of its own.
TEST_F(DeviceResourcesTest, RepeatedInitialisationHoldsNoExtraReferences) {
  const ULONG bare = engineRefCount(engine.device);
  initDeviceResources(engine.device);
  const ULONG once = engineRefCount(engine.device);
  initDeviceResources(engine.device);
  expectReady(engine);
  EXPECT_EQ(engineRefCount(engine.device), once);
  releaseDeviceResources();
  EXPECT_EQ(engineRefCount(engine.device), bare);
}

// Atomic because a vectored handler is process-wide and may run on whichever thread raises the
// exception.
std::atomic<int> debugOutputs{0};
LONG CALLBACK countDebugOutput(EXCEPTION_POINTERS* info) {
  // OutputDebugString raises this exception code, which makes debug text countable without a
  // debugger. The search continues, so the exception is handled as it would be without this
  // handler.
  if (info->ExceptionRecord->ExceptionCode == DBG_PRINTEXCEPTION_C) ++debugOutputs;
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(DeviceResourcesTest, ShaderThatFailsToCompileLeavesNoUiAndIsNotRetried) {
  blitVertexShaderSource = "\nthis is not HLSL\n";
  void* handler = AddVectoredExceptionHandler(1, countDebugOutput);
  debugOutputs = 0;
  initDeviceResources(engine.device);
  BlitPipeline& p = blitPipeline();
  EXPECT_EQ(p.device.load(), engine.device);
  EXPECT_NE(p.context, nullptr);
  EXPECT_FALSE(p.blitVertexShader);
  EXPECT_FALSE(uiReady.load());
  const int reported = debugOutputs;

  TestWindow w;
  w.create(64, 48);
  ID3D11Texture2D* t = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 4});
  w.record->frameTexture = t;
  ASSERT_TRUE(engineRenderEvent(engine, w.id));
  ASSERT_TRUE(engineRenderEvent(engine, w.id));
  RemoveVectoredExceptionHandler(handler);
  EXPECT_FALSE(uiReady.load());
  EXPECT_FALSE(p.blitVertexShader);
  EXPECT_NE(w.record->targets->swapChain, nullptr);  // frames still run and present
  EXPECT_EQ(reported, 1);  // the compiler's text, once
  EXPECT_EQ(debugOutputs.load(), reported);  // no compile again
  w.destroy();
  t->Release();
}

// Which interfaces the engine offers, and what load, events and unload do.
struct EntryCase {
  const char* name;
  bool graphics, d3d11;
  // Follows d3d11 alone, while callbacks follows graphics alone; the four cases cover each
  // combination.
  bool readyAtLoad;
  size_t callbacks;
};

TEST_F(DeviceResourcesTest, EngineEntryByOfferedInterfaces) {
  const EntryCase cases[] = {
      {"both", true, true, true, 1},
      {"no graphics", false, true, true, 0},
      {"no d3d11", true, false, false, 1},
      {"neither", false, false, false, 0},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.offerGraphics = c.graphics;
    engine.offerD3D11 = c.d3d11;
    engine.callbacks.clear();
    enginePluginLoad(engine);
    EXPECT_EQ(engine.callbacks.size(), c.callbacks);
    EXPECT_EQ(blitPipeline().device.load() != nullptr, c.readyAtLoad);
    for (int ignored : {2, 3, 99}) engineDeviceEvent(engine, ignored);
    EXPECT_EQ(blitPipeline().device.load() != nullptr, c.readyAtLoad);
    // Without the graphics interface no callback was registered, so a device event has nothing to
    // reach.
    if (c.graphics) {
      engineDeviceEvent(engine, 1);
      expectReleased();
      engineDeviceEvent(engine, 0);
      EXPECT_EQ(blitPipeline().device.load() != nullptr, c.d3d11);
    }
    enginePluginUnload(engine);
    EXPECT_TRUE(engine.callbacks.empty());
    // Makes the next case start without a device, whatever this one left.
    releaseDeviceResources();
  }
}

TEST_F(DeviceResourcesTest, RenderEventsForNoWindowDoNothing) {
  enginePluginLoad(engine);
  ASSERT_NE(engine.renderEventFunc, nullptr);
  // Zero, a negative number, an unregistered number and the overlay's event id: none names a
  // registered window, and the device set up at load must come through unchanged.
  for (int id : {0, -5, 123456, int(KXP_OVERLAY_EVENT_ID)}) ASSERT_TRUE(engineRenderEvent(engine, id));
  expectReady(engine);
}

// The UI is made and torn down on the render thread (device events) and on
// the main thread (load, unload), and each thread's current context is its
// own: one left current where it was made is freed under that thread by the
// other, and the next context made there (a window's first frame) counts
// its allocation in the freed memory.
TEST_F(DeviceResourcesTest, NoThreadKeepsAContextThatAnotherThreadFrees) {
  auto currentOnRenderThread = [&] {
    ImGuiContext* current = reinterpret_cast<ImGuiContext*>(uintptr_t(1));
    EXPECT_TRUE(engineOnRenderThread(engine, [&] { current = ImGui::GetCurrentContext(); }));
    return current;
  };
  enginePluginLoad(engine);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "after the load, on the main thread";
  ASSERT_TRUE(engineOnRenderThread(engine, [&] {
    engineDeviceEvent(engine, 1);  // shutdown
    engineDeviceEvent(engine, 0);  // initialise
  }));
  expectReady(engine);
  EXPECT_EQ(currentOnRenderThread(), nullptr) << "after the device's initialisation, on the render thread";
  enginePluginUnload(engine);  // frees what the render thread made
  enginePluginLoad(engine);
  EXPECT_EQ(currentOnRenderThread(), nullptr) << "after the unload and a new load on the main thread";
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

}  // namespace
