// The engine entry through the built DLL, as the engine loads it: the device
// it takes (seen in the device's reference count), device and render events,
// the unload letting go of everything before FreeLibrary (also under a window
// thread that outlived destroy), load and unload while the render thread
// draws, and a process that exits with the plug-in still loaded.
#include <atomic>
#include <thread>

#include "support/process_counts.h"
#include "support/win_test_util.h"
#include "windows/render_fixture.h"

namespace {

class EngineDllTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine.renderEventFunc = nullptr;
  }
  void TearDown() override {
    if (engine.dll) {
      enginePluginUnload(engine);
      engineFreeDll(engine);
    }
    engine.offerGraphics = engine.offerD3D11 = true;
    RenderTest::TearDown();
  }
};

TEST_F(EngineDllTest, DeviceFromLoadAndEventsThenFreeLibraryAfterFrames) {
  const ULONG bare = engineRefCount(engine.device);
  ASSERT_TRUE(engineLoadDll(engine, engineProgramDir() + L"VantorNative.dll"));
  enginePluginLoad(engine);
  ASSERT_NE(engine.renderEventFunc, nullptr);
  EXPECT_EQ(engine.callbacks.size(), 1u);
  EXPECT_EQ(engine.getDeviceCalls > 0, true);
  const ULONG loaded = engineRefCount(engine.device);
  EXPECT_GT(loaded, bare);  // context and UI renderer hold the device

  for (int ignored : {2, 3}) engineDeviceEvent(engine, ignored);
  EXPECT_EQ(engineRefCount(engine.device), loaded);
  engineDeviceEvent(engine, 1);
  EXPECT_EQ(engineRefCount(engine.device), bare);
  engineDeviceEvent(engine, 1);
  EXPECT_EQ(engineRefCount(engine.device), bare);
  engineDeviceEvent(engine, 0);
  EXPECT_EQ(engineRefCount(engine.device), loaded);

  for (int id : {0, 4242, int(KXP_OVERLAY_EVENT_ID)}) ASSERT_TRUE(engineRenderEvent(engine, id));

  // With the window exports present, draw real window frames before unloading.
  ID3D11Texture2D* t = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 4});
  if (const int id = hostCreateWindow(engine, L"render test", 160, 120)) {
    hostSetFrameTexture(engine, id, t, 0, 0, 1, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engineRenderEvent(engine, id));
    hostPollEvents(engine, id);
    hostDestroyWindow(engine, id);
  }
  t->Release();  // resources hold their device too

  enginePluginUnload(engine);
  EXPECT_TRUE(engine.callbacks.empty());
  // The unload lets go of everything, not FreeLibrary: nothing of COM or the
  // UI is touched under the loader lock.
  EXPECT_EQ(engineRefCount(engine.device), bare) << "before FreeLibrary";
  EXPECT_TRUE(engineFreeDll(engine));
  // the window's thread may hold the library for a moment after its window
  // went, and then unloads it itself, letting go of nothing more
  EXPECT_TRUE(within(2000, [] { return !GetModuleHandleW(L"VantorNative.dll"); }));
  EXPECT_EQ(engineRefCount(engine.device), bare)
      << engineRefCount(engine.device) << " references, " << bare << " before the load";
}

// The host destroys a window whose thread is held up past destroy's bound,
// and unloads the library at once: the thread still runs the library's code
// (its close, its settings, its window procedure), so the library stays
// loaded under it until it ends, and then goes on that thread. The unload
// let go of everything but the window's swap chain, which the thread lets go
// of itself at its close, before it lets go of the library.
TEST_F(EngineDllTest, AWindowThreadOutlivingDestroyKeepsTheLibraryLoadedUntilItEnds) {
  ASSERT_EQ(GetModuleHandleW(L"VantorNative.dll"), nullptr) << "another test still holds the library";
  const ULONG bare = engineRefCount(engine.device);
  ASSERT_TRUE(engineLoadDll(engine, engineProgramDir() + L"VantorNative.dll"));
  enginePluginLoad(engine);
  const int threadsBefore = threadsOfThisProcess();
  const int id = hostCreateWindow(engine, L"vn outlives unload", 320, 240);
  ASSERT_NE(id, 0);
  HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"vn outlives unload");
  ASSERT_NE(frame, nullptr);
  messageHold() = MessageHold{WM_CLOSE, 2600};
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, holdOnMessage, nullptr,
                                 GetWindowThreadProcessId(frame, nullptr));
  ASSERT_NE(hook, nullptr);
  auto destroy = engineExport<void (*)(int)>(engine, "KXPOPOUT_DestroyWindow");
  destroy(id);  // gives up waiting after its bound
  const ULONG withSwapChain = engineRefCount(engine.device);
  enginePluginUnload(engine);
  EXPECT_LT(engineRefCount(engine.device), withSwapChain) << "the unload let go of nothing";
  EXPECT_TRUE(engineFreeDll(engine));
  EXPECT_NE(GetModuleHandleW(L"VantorNative.dll"), nullptr) << "unloaded under a running window thread";
  EXPECT_TRUE(within(5000, [] { return !GetModuleHandleW(L"VantorNative.dll"); }))
      << "the window thread kept the library";
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
  EXPECT_EQ(engineRefCount(engine.device), bare);  // the window thread let go of its swap chain
}

// Unity's main thread runs ahead of its render thread: the main thread
// unloads and loads again while the render thread keeps drawing a window and
// the overlay. No event meets the device's objects or the UI being made or
// freed (one that would is skipped), drawing goes on after every load, and
// the last unload leaves the device as it found it.
TEST_F(EngineDllTest, LoadAndUnloadWhileTheRenderThreadDraws) {
  const ULONG bare = engineRefCount(engine.device);
  ASSERT_TRUE(engineLoadDll(engine, engineProgramDir() + L"VantorNative.dll"));
  enginePluginLoad(engine);
  const KXP_RenderEventFunc fn = engine.renderEventFunc;  // the load sets it again: read once
  ASSERT_NE(fn, nullptr);
  ID3D11Texture2D* t = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 4});
  ASSERT_NE(t, nullptr);
  const int id = hostCreateWindow(engine, L"vn unload while drawing", 160, 120);
  ASSERT_NE(id, 0);
  hostSetFrameTexture(engine, id, t, 0, 0, 1, 1);
  auto setMap = engineExport<void (*)(void*, float, float, float, float)>(engine, "KXPOPOUT_SetOverlayMapTexture");
  auto setVisible = engineExport<void (*)(int)>(engine, "KXPOPOUT_SetOverlayVisible");
  ASSERT_NE(setMap, nullptr);
  ASSERT_NE(setVisible, nullptr);
  setMap(t, 0, 0, 1, 1);
  setVisible(1);

  std::atomic<bool> drawing{true};
  std::atomic<int> frames{0};
  std::thread host([&] {
    while (drawing.load()) {
      if (!engineOnRenderThread(engine, [fn, id] {
            fn(id);
            fn(KXP_OVERLAY_EVENT_ID);
          }))
        break;
      frames.fetch_add(1);
    }
  });
  for (int i = 0; i < 20; ++i) {
    const int before = frames.load();
    EXPECT_TRUE(within(5000, [&] { return frames.load() >= before + 3; })) << "no frames after load " << i;
    enginePluginUnload(engine);
    enginePluginLoad(engine);
  }
  EXPECT_TRUE(within(5000, [&, before = frames.load()] { return frames.load() >= before + 3; }));
  drawing = false;
  host.join();

  hostDestroyWindow(engine, id);
  setMap(nullptr, 0, 0, 1, 1);
  t->Release();
  enginePluginUnload(engine);
  EXPECT_EQ(engineRefCount(engine.device), bare) << "before FreeLibrary";
  EXPECT_TRUE(engineFreeDll(engine));
  EXPECT_TRUE(within(2000, [] { return !GetModuleHandleW(L"VantorNative.dll"); }));
}

// The stand-in engine program, run as its own process.
int runEngine(const std::wstring& args) {
  std::wstring line = L"\"" + engineProgramDir() + L"stand_in_engine.exe\" " + args;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::vector<wchar_t> buf(line.begin(), line.end());
  buf.push_back(0);
  if (!CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  DWORD code = DWORD(-2);
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 3);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return int(code);
}

TEST(EngineProcess, LoadsRunsUnloadsAndExitsCleanly) {
  struct Case {
    const wchar_t* args;
  } cases[] = {{L"check"}, {L"check --no-graphics"}, {L"check --no-d3d11"},
               {L"check --no-graphics --no-d3d11"}, {L"exit-loaded"}};
  for (const Case& c : cases) {
    EXPECT_EQ(runEngine(c.args), 0) << "stand_in_engine " << std::string(c.args, c.args + wcslen(c.args));
  }
}

}  // namespace
