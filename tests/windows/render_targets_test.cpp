// A pop-out window's swap chain and view when the window closes, with the
// plug-in linked in: handed over without waiting for a render event and
// released by the render thread at its next one (never by an event of a
// thread that did not draw them), by the window thread when none comes, by
// device shutdown when that comes first, by the render thread when a frame
// held them too long, never twice and never while a frame uses them; a closed
// window gets no new swap chain. Stand-ins whose Release records the thread
// show who let go.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "render/render_releases.h"
#include "window/window_close_win32.h"
#include "windows/render_fixture.h"

namespace {

struct Released {
  const char* what;
  DWORD thread;
};

struct ReleaseLog {
  std::mutex mutex;
  std::vector<Released> entries;
  void add(const char* what) {
    std::lock_guard<std::mutex> lock(mutex);
    entries.push_back({what, GetCurrentThreadId()});
  }
  std::vector<Released> taken() {
    std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }
};

// Stands in for the swap chain or its view: only Release is ever called on
// them when a window closes.
struct FakeTarget : IUnknown {
  const char* what;
  ReleaseLog* log;
  DWORD releaseTakesMs = 0;
  std::atomic<ULONG> refs{1};
  FakeTarget(const char* w, ReleaseLog* l) : what(w), log(l) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    if (releaseTakesMs) Sleep(releaseTakesMs);
    const ULONG left = --refs;
    if (left == 0) log->add(what);
    return left;
  }
};

class WindowTargetsTest : public RenderTest {
 protected:
  TestWindow window;
  ID3D11Texture2D* texture = nullptr;
  ReleaseLog log;
  FakeTarget fakeView{"view", &log};
  FakeTarget fakeSwapChain{"swap chain", &log};
  DWORD renderThread = 0;
  std::atomic<bool> eventsFlowing{false};
  std::thread events;

  void SetUp() override {
    RenderTest::SetUp();
    initDeviceResources(engine.device);
    texture = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, std::vector<uint32_t>(16, rgba(9, 9, 9)));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(engineOnRenderThread(engine, [&] { renderThread = GetCurrentThreadId(); }));
  }
  void TearDown() override {
    stopEvents();
    window.destroy();
    if (texture) texture->Release();
    RenderTest::TearDown();
  }
  // The window's targets are the stand-ins.
  void useFakes() {
    window.record->targets->renderTargetView = reinterpret_cast<ID3D11RenderTargetView*>(static_cast<IUnknown*>(&fakeView));
    window.record->targets->swapChain = reinterpret_cast<IDXGISwapChain*>(static_cast<IUnknown*>(&fakeSwapChain));
  }
  // The game's render thread issuing events (id 0, no window) on its own.
  void startEvents() {
    eventsFlowing = true;
    events = std::thread([&] {
      while (eventsFlowing.load()) {
        engineRenderEvent(engine, 0, 5000);
        Sleep(1);
      }
    });
  }
  void stopEvents() {
    eventsFlowing = false;
    if (events.joinable()) events.join();
  }
  void expectReleasedOnceOn(DWORD thread) {
    const std::vector<Released> got = log.taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].what, "view");
    EXPECT_STREQ(got[1].what, "swap chain");
    for (const Released& r : got) EXPECT_EQ(r.thread, thread) << r.what;
    EXPECT_EQ(window.record->targets->swapChain, nullptr);
    EXPECT_EQ(window.record->targets->renderTargetView, nullptr);
  }
};

TEST_F(WindowTargetsTest, HandedToTheRenderThreadAtItsNextEvent) {
  window.create(64, 48);
  useFakes();
  window.record->open = false;
  startEvents();
  releaseWindowTargets(*window.record);
  expectReleasedOnceOn(renderThread);
}

// What lets the host's destroy return while the render thread waits for it.
TEST_F(WindowTargetsTest, HandedOverWithoutARenderEventAndReleasedAtTheNextOne) {
  window.create(64, 48);
  useFakes();
  window.record->open = false;
  const ULONGLONG start = GetTickCount64();
  const TargetsHandOverRef handOver = handOverWindowTargets(*window.record);
  EXPECT_LT(GetTickCount64() - start, 200u) << "the hand-over waited for the render thread";
  ASSERT_NE(handOver, nullptr);
  EXPECT_EQ(window.record->targets->swapChain, nullptr);
  EXPECT_EQ(window.record->targets->renderTargetView, nullptr);
  EXPECT_TRUE(log.taken().empty()) << "released before a render event";
  startEvents();
  awaitTargetsReleased(handOver);
  expectReleasedOnceOn(renderThread);
  EXPECT_EQ(handOverWindowTargets(*window.record), nullptr);  // nothing left to hand over
}

// Under Wine, a swap chain let go of on a thread that does not draw into it
// leaves the drawing thread's GL context on the freed swap chain, and its
// draws are lost (e2e_overlay_close_test.cpp): an event from another thread,
// here the host's calling the render-event function itself, leaves it listed.
TEST_F(WindowTargetsTest, ReleasedOnlyAtAnEventOfTheThreadThatDrewThem) {
  window.create(64, 48);
  window.record->frameTexture = texture;
  frame(window);
  IDXGISwapChain* swapChain = window.record->targets->swapChain;
  ASSERT_NE(swapChain, nullptr);
  swapChain->AddRef();  // kept past the plug-in's release, to count it
  const ULONG held = engineRefCount(swapChain);
  window.record->open = false;
  const TargetsHandOverRef handOver = handOverWindowTargets(*window.record);
  ASSERT_NE(handOver, nullptr);
  RenderEventFunc(0);
  EXPECT_EQ(engineRefCount(swapChain), held) << "released on a thread that never drew into it";
  ASSERT_TRUE(engineRenderEvent(engine, 0));
  awaitTargetsReleased(handOver);
  EXPECT_EQ(engineRefCount(swapChain), held - 1);
  engineOnRenderThread(engine, [swapChain] { swapChain->Release(); });
}

TEST_F(WindowTargetsTest, WithoutRenderEventsTheWindowThreadReleasesThemItself) {
  window.create(64, 48);
  useFakes();
  window.record->open = false;
  const ULONGLONG start = GetTickCount64();
  releaseWindowTargets(*window.record);
  EXPECT_LT(GetTickCount64() - start, kTargetsReleaseWaitMs + 1000u);
  expectReleasedOnceOn(GetCurrentThreadId());
  // the hand-over is still listed: the next render event must not release again
  ASSERT_TRUE(engineRenderEvent(engine, 0));
  EXPECT_EQ(log.taken().size(), 2u);
}

TEST_F(WindowTargetsTest, TakenByTheRenderThreadJustAsTheWaitEndsReleasedOnce) {
  window.create(64, 48);
  useFakes();
  fakeView.releaseTakesMs = kTargetsReleaseWaitMs + 300;  // outlasts the window thread's first wait
  window.record->open = false;
  startEvents();
  releaseWindowTargets(*window.record);
  stopEvents();
  expectReleasedOnceOn(renderThread);
}

TEST_F(WindowTargetsTest, DeviceShutdownReleasesWhatIsHandedOver) {
  window.create(64, 48);
  useFakes();
  window.record->open = false;
  std::atomic<bool> returned{false};
  std::thread windowThread([&] {
    releaseWindowTargets(*window.record);
    returned = true;
  });
  // the device goes before any render event comes
  while (!returned.load() && log.taken().empty()) {
    releaseDeviceResources();
    Sleep(2);
  }
  windowThread.join();
  expectReleasedOnceOn(GetCurrentThreadId());
}

TEST_F(WindowTargetsTest, TargetsAFrameHeldPastTheBoundAreReleasedByTheNextFrame) {
  window.create(64, 48);
  window.record->frameTexture = texture;
  useFakes();
  // a frame that holds the targets for longer than the window thread waits
  std::atomic<bool> holding{false};
  std::thread frameHolder([&] {
    engineOnRenderThread(engine, [&] {
      std::lock_guard<std::mutex> lock(window.record->targets->targetsMutex);
      holding = true;
      Sleep(1300);
    });
  });
  while (!holding.load()) Sleep(1);
  window.record->open = false;
  releaseWindowTargets(*window.record);
  EXPECT_TRUE(log.taken().empty()) << "released while a frame held them";
  frameHolder.join();
  frame(window);
  expectReleasedOnceOn(renderThread);
}

TEST_F(WindowTargetsTest, AClosedWindowGetsNoNewSwapChain) {
  window.create(64, 48);
  window.record->frameTexture = texture;
  frame(window);
  ASSERT_NE(window.record->targets->swapChain, nullptr);
  window.record->open = false;
  for (int i = 0; i < 2; ++i) {
    frame(window);
    EXPECT_EQ(window.record->targets->swapChain, nullptr);
    EXPECT_EQ(window.record->targets->renderTargetView, nullptr);
  }
}

// A window procedure that lets go of the targets on WM_DESTROY, as the
// library's does when a window is destroyed without WM_CLOSE.
PopoutWindow* destroyedRecord = nullptr;
LRESULT CALLBACK releasingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY && destroyedRecord) releaseWindowTargets(*destroyedRecord);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(WindowTargetsTest, TheWaitAnswersMessagesAFrameSendsToTheWindow) {
  window.create(80, 60, releasingProc);
  window.record->frameTexture = texture;
  frame(window);
  ASSERT_NE(window.record->targets->swapChain, nullptr);
  // A frame holds the lock and sends a message to the window, as DXGI may
  // during Present: the waiting window thread must answer it. Render events
  // follow, as in a game.
  std::atomic<bool> holding{false}, sentAnswered{false};
  std::thread render([&] {
    {
      std::lock_guard<std::mutex> lock(window.record->targets->targetsMutex);
      holding = true;
      DWORD_PTR result = 0;
      sentAnswered = SendMessageTimeoutW(window.content, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result) != 0;
    }
    startEvents();
  });
  while (!holding) Sleep(1);
  window.record->open = false;
  const ULONGLONG start = GetTickCount64();
  releaseWindowTargets(*window.record);
  render.join();
  EXPECT_TRUE(sentAnswered);
  EXPECT_LT(GetTickCount64() - start, 2500u);
  EXPECT_EQ(window.record->targets->swapChain, nullptr);
  EXPECT_EQ(window.record->targets->renderTargetView, nullptr);
}

TEST_F(WindowTargetsTest, DestroyingTheWindowDuringFramesReleasesOnceAndNeverOverlaps) {
  window.create(80, 60, releasingProc);
  destroyedRecord = window.record.get();
  window.record->frameTexture = texture;
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread issuer([&] {
    while (!stop) {
      engineOnRenderThread(engine, [&] { RenderEventFunc(window.id); ++frames; }, 5000);
    }
  });
  auto pumpUntil = [](auto done) {
    const ULONGLONG start = GetTickCount64();
    while (!done() && GetTickCount64() - start < 20000) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(1);
    }
  };
  pumpUntil([&] { return frames >= 3; });
  window.record->open = false;  // as WM_CLOSE does before destroying
  DestroyWindow(window.top);
  window.top = window.content = nullptr;
  const int atDestroy = frames;
  pumpUntil([&] { return frames >= atDestroy + 3; });
  stop = true;
  issuer.join();
  destroyedRecord = nullptr;
  EXPECT_EQ(window.record->targets->swapChain, nullptr);
  EXPECT_EQ(window.record->targets->renderTargetView, nullptr);
}

}  // namespace
