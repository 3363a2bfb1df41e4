// Windows coming and going while the render thread draws, through the built
// DLL on the stand-in engine: after each close in a table of open, draw,
// resize, close and destroy sequences, a read-back on the render thread proves
// that the engine's own clear, copy and draw and the overlay still land, and
// each pop-out window still open shows a picture presented after the close.
// Then 200 create/draw/destroy cycles with process memory watched, a destroy
// on the thread that issues the render events, destroys while the render
// thread waits for the host's thread (a game bound to its main thread), and
// one after which no render event comes for seconds. All but the last run in
// the same process as every other Windows test, overlay tests included.
//
// Wine 8 itself can wedge when several windows are created and destroyed by
// other threads while one thread presents into child windows (a program
// without the library does it too), so every sequence here creates or
// destroys one window at a time, with the others open and drawing.
#include <d3dcompiler.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/process_counts.h"
#include "support/win_test_util.h"
#include "windows/overlay_dll_fixture.h"
#include "windows/render_fixture.h"

namespace {

constexpr Rgb kEnginePatch = {230, 200, 20};  // the engine's copy from its own texture
constexpr Rgb kEngineDraw = {20, 210, 220};   // the engine's own draw call
constexpr int kPatch = 40;                    // both sit in the target's top-left corner

struct OpenWindow {
  int id = 0;
  HWND frame = nullptr;
  int w = 0, h = 0;  // client size, distinct per window so its X picture can be told apart
};

// The engine with the built DLL, the overlay's fixture, the engine's own
// drawing, and pop-out windows opened, drawn and closed as the host does.
class ComeAndGoFixture : public OverlayDllTest {
 protected:
  ID3D11Texture2D* patchSource = nullptr;
  ID3D11VertexShader* engineVs = nullptr;
  ID3D11PixelShader* enginePs = nullptr;
  ID3D11RasterizerState* engineRaster = nullptr;
  ID3D11Texture2D* colours[2] = {};  // the windows' frame textures, one solid colour each
  const uint32_t colourValues[2] = {overlayRgba(220, 30, 30), overlayRgba(30, 40, 210)};
  void (*getSize)(int, int*, int*) = nullptr;
  void (*destroyExport)(int) = nullptr;
  std::vector<OpenWindow> open;
  int sizesUsed = 0;
  int turn = 0;

  void SetUp() override {
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return;
    getSize = engineExport<decltype(getSize)>(engine, "KXPOPOUT_GetWindowSize");
    destroyExport = engineExport<decltype(destroyExport)>(engine, "KXPOPOUT_DestroyWindow");
    ASSERT_TRUE(getSize && destroyExport);
    patchSource = engineMakeTexture(engine, kPatch, kPatch, DXGI_FORMAT_R8G8B8A8_UNORM,
                                    std::vector<uint32_t>(kPatch * kPatch, overlayRgba(230, 200, 20)));
    ASSERT_NE(patchSource, nullptr);
    for (int i = 0; i < 2; ++i) {
      colours[i] = engineMakeTexture(engine, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                                     std::vector<uint32_t>(256, colourValues[i]));
      ASSERT_NE(colours[i], nullptr);
    }
    makeEngineShaders();
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    while (!open.empty()) destroy(open.back());
    OverlayDllTest::TearDown();
    for (IUnknown* o : std::initializer_list<IUnknown*>{patchSource, engineVs, enginePs,
                                                        engineRaster, colours[0], colours[1]})
      if (o) o->Release();
  }

  void makeEngineShaders() {
    const char vsText[] =
        "float4 main(uint id : SV_VertexID) : SV_Position {\n"
        "  float2 p = float2(id & 2, (id << 1) & 2);\n"
        "  return float4(p.x * 2 - 1, 1 - p.y * 2, 0, 1);\n"
        "}\n";
    const std::string psText = "float4 main() : SV_Target { return float4(" +
                               std::to_string(kEngineDraw.r / 255.0f) + "," +
                               std::to_string(kEngineDraw.g / 255.0f) + "," +
                               std::to_string(kEngineDraw.b / 255.0f) + ", 1); }\n";
    ID3DBlob* vs = nullptr;
    ID3DBlob* ps = nullptr;
    ASSERT_HRESULT_SUCCEEDED(D3DCompile(vsText, sizeof vsText - 1, "enginevs", nullptr, nullptr,
                                        "main", "vs_5_0", 0, 0, &vs, nullptr));
    ASSERT_HRESULT_SUCCEEDED(D3DCompile(psText.data(), psText.size(), "engineps", nullptr, nullptr,
                                        "main", "ps_5_0", 0, 0, &ps, nullptr));
    engine.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &engineVs);
    engine.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &enginePs);
    vs->Release();
    ps->Release();
    D3D11_RASTERIZER_DESC raster = {};
    raster.FillMode = D3D11_FILL_SOLID;
    raster.CullMode = D3D11_CULL_NONE;
    engine.device->CreateRasterizerState(&raster, &engineRaster);
    ASSERT_TRUE(engineVs && enginePs && engineRaster);
  }

  // The engine's picture: a clear, a copy from its own texture, a draw of its
  // own, then the overlay event with the picture bound (render thread).
  void engineFrame() {
    auto fn = engine.renderEventFunc;
    ASSERT_TRUE(engineOnRenderThread(engine, [&] {
      ID3D11DeviceContext* c = engine.context;
      const float clear[4] = {kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f};
      c->ClearRenderTargetView(targetView, clear);
      c->CopySubresourceRegion(target, 0, 0, 0, 0, patchSource, 0, nullptr);
      c->OMSetRenderTargets(1, &targetView, nullptr);
      const D3D11_VIEWPORT strip = {0.0f, float(kPatch), float(kPatch), float(kPatch), 0.0f, 1.0f};
      c->RSSetViewports(1, &strip);
      c->RSSetState(engineRaster);
      c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      c->IASetInputLayout(nullptr);
      c->VSSetShader(engineVs, nullptr, 0);
      c->PSSetShader(enginePs, nullptr, 0);
      c->Draw(3, 0);
      fn(KXP_OVERLAY_EVENT_ID);
    }));
  }

  // The engine's own work and the overlay are in its picture.
  void expectEngineAndOverlayLand(const std::string& step) {
    input(-1, -1);
    engineFrame();
    const MapRect r = mapRect();
    const std::vector<uint32_t> p = pixels();
    ASSERT_EQ(p.size(), size_t(kDisplayW) * kDisplayH) << step;
    const uint32_t patch = at(p, kPatch / 2, kPatch / 2);
    const uint32_t drawn = at(p, kPatch / 2, kPatch * 1.5f);
    const uint32_t cleared = at(p, kDisplayW - 10, 10);
    EXPECT_TRUE(closeRgb(patch, kEnginePatch)) << step << ": the engine's copy is missing: " << std::hex << patch;
    EXPECT_TRUE(closeRgb(drawn, kEngineDraw)) << step << ": the engine's draw is missing: " << std::hex << drawn;
    EXPECT_TRUE(closeRgb(cleared, kClear)) << step << ": the engine's clear is missing: " << std::hex << cleared;
    ASSERT_GT(r.w, 0.0f) << step;
    const uint32_t map = at(p, r.px(0.25f), r.py(0.25f));
    EXPECT_TRUE(closeRgb(map, tinted(kTexels[0]))) << step << ": the overlay's map is missing: " << std::hex << map;
  }

  // outer 0: a width no other window of the test has
  OpenWindow openWindow(int outer = 0) {
    OpenWindow w;
    if (!outer) outer = 260 + 24 * sizesUsed++;
    const std::wstring title = L"vn come and go " + std::to_wstring(outer);
    w.id = hostCreateWindow(engine, title.c_str(), outer, outer * 3 / 4);
    EXPECT_NE(w.id, 0);
    if (!w.id) return w;
    within(3000, [&] {
      w.frame = FindWindowW(L"VantorNative_FloatWindow", title.c_str());
      HWND content = w.frame ? FindWindowExW(w.frame, nullptr, L"VantorNative_Content", nullptr) : nullptr;
      getSize(w.id, &w.w, &w.h);
      return content && IsWindowVisible(w.frame) && w.w > 0 && w.h > 0;
    });
    open.push_back(w);
    return w;
  }
  void draw(const OpenWindow& w, int colour = 0) {
    hostSetFrameTexture(engine, w.id, colours[colour], 0, 0, 1, 1);
    ASSERT_TRUE(engineRenderEvent(engine, w.id));
  }
  void forget(const OpenWindow& w) {
    for (auto it = open.begin(); it != open.end(); ++it)
      if (it->id == w.id) {
        open.erase(it);
        return;
      }
  }
  // The host destroys it while the game's render thread goes on (the window
  // goes once a render event has let go of its swap chain).
  void destroy(OpenWindow w) {
    forget(w);
    hostDestroyWindow(engine, w.id);
    EXPECT_FALSE(IsWindow(w.frame));
  }
  // The player closes it and render events go on; the host destroys it later.
  void closeByPlayer(OpenWindow w) {
    PostMessageW(w.frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(within(3000, [&] {
      engineRenderEvent(engine, 0);
      return !IsWindow(w.frame);
    }));
    int width = -1, height = -1;
    getSize(w.id, &width, &height);
    EXPECT_EQ(width, 0);
    destroy(w);
  }
  // A second close comes while the first waits for a render event (a close
  // sent from another thread is answered during that wait).
  void closeByPlayerTwice(OpenWindow w) {
    PostMessageW(w.frame, WM_CLOSE, 0, 0);
    Sleep(30);  // no render event meanwhile
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(w.frame, WM_CLOSE, 0, 0, SMTO_NORMAL, 2000, &result), 0);
    // gone from the screen, but kept until the render thread let go of its swap chain
    EXPECT_FALSE(IsWindowVisible(w.frame));
    EXPECT_TRUE(IsWindow(w.frame)) << "destroyed before a render event";
    closeByPlayer(w);
  }
  void resize(OpenWindow& w) {
    RECT outer;
    GetWindowRect(w.frame, &outer);
    const int before = w.w;
    SetWindowPos(w.frame, nullptr, 0, 0, outer.right - outer.left + 24 * 20,
                 outer.bottom - outer.top + 16, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    within(2000, [&] {
      getSize(w.id, &w.w, &w.h);
      return w.w != before;
    });
    for (OpenWindow& o : open)
      if (o.id == w.id) o = w;
  }

  // The window shows a picture presented now: each check draws the other
  // colour, so a frame that presents nothing fails.
  void expectWindowLands(const OpenWindow& w, const std::string& step) {
    const int colour = ++turn % 2;
    const std::vector<uint32_t> shot = presentAndCapture(w.w, w.h, [&] {
      draw(w, colour);
      draw(w, colour);
    });
    ASSERT_EQ(shot.size(), size_t(w.w) * w.h) << step << ": no picture of window " << w.id;
    const uint32_t got = shot[size_t(w.h / 4) * w.w + w.w / 4];
    EXPECT_TRUE(closeRgb(got, rgbOf(colourValues[colour]), 12.0f))
        << step << ": window " << w.id << " shows " << std::hex << got;
  }

  void expectAllLand(const std::string& step) {
    expectEngineAndOverlayLand(step);
    const std::vector<OpenWindow> still = open;
    for (const OpenWindow& w : still) expectWindowLands(w, step);
  }
};

// ---------------------------------------------------------------------------
// The table. Windows are A and B; a sequence opens them in its first steps.

enum class Op {
  OpenA, OpenB, DrawA, DrawB, Overlay, ResizeA, DestroyA, DestroyB, PlayerClosesA, PlayerClosesATwice
};

struct Sequence {
  const char* name;
  std::vector<Op> ops;  // every close is followed by the read-backs
};

const Sequence kSequences[] = {
    {"CloseAThenB", {Op::OpenA, Op::OpenB, Op::DrawA, Op::DrawB, Op::DestroyA, Op::DestroyB}},
    {"CloseBThenA", {Op::OpenA, Op::OpenB, Op::DrawA, Op::DrawB, Op::DestroyB, Op::DestroyA}},
    {"CloseABeforeBDrew", {Op::OpenA, Op::OpenB, Op::DrawA, Op::DestroyA, Op::DrawB, Op::DestroyB}},
    {"OverlayFirst", {Op::Overlay, Op::OpenA, Op::DrawA, Op::DestroyA}},
    {"PopoutFirst", {Op::OpenA, Op::DrawA, Op::DestroyA}},
    {"ResizeThenClose", {Op::OpenA, Op::DrawA, Op::ResizeA, Op::DrawA, Op::DestroyA}},
    {"PlayerClosesTheOnlyWindow", {Op::OpenA, Op::DrawA, Op::PlayerClosesA}},
    {"PlayerClosesOneOfTwo", {Op::OpenA, Op::OpenB, Op::DrawA, Op::DrawB, Op::PlayerClosesA, Op::DestroyB}},
    {"SecondCloseWhileTheFirstWaits", {Op::OpenA, Op::DrawA, Op::PlayerClosesATwice}},
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

class WindowsComeAndGo : public ComeAndGoFixture,
                         public ::testing::WithParamInterface<Sequence> {};

TEST_P(WindowsComeAndGo, EverythingStillDrawsAfterEachClose) {
  OpenWindow a, b;
  int step = 0;
  for (Op op : GetParam().ops) {
    const std::string name = std::string(GetParam().name) + " step " + std::to_string(++step);
    switch (op) {
      case Op::OpenA: a = openWindow(); break;
      case Op::OpenB: b = openWindow(); break;
      case Op::DrawA: for (int i = 0; i < 3; ++i) draw(a); break;
      case Op::DrawB: for (int i = 0; i < 3; ++i) draw(b); break;
      case Op::Overlay: expectEngineAndOverlayLand(name); break;
      case Op::ResizeA: resize(a); break;
      case Op::DestroyA: destroy(a); expectAllLand(name); break;
      case Op::DestroyB: destroy(b); expectAllLand(name); break;
      case Op::PlayerClosesA: closeByPlayer(a); expectAllLand(name); break;
      case Op::PlayerClosesATwice: closeByPlayerTwice(a); expectAllLand(name); break;
    }
    ASSERT_FALSE(HasFatalFailure()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, WindowsComeAndGo, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

size_t residentBytes() {
  PROCESS_MEMORY_COUNTERS counters = {sizeof counters};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

using ComeAndGoCycles = ComeAndGoFixture;

// One window, B, stays open and drawing while A is created, drawn and
// destroyed 200 times (one window created or destroyed at a time).
TEST_F(ComeAndGoCycles, TwoHundredCyclesKeepEverythingDrawingAndMemoryFlat) {
  const OpenWindow b = openWindow();
  draw(b);
  const int threadsBefore = threadsOfThisProcess();
  size_t warm = 0;
  constexpr int kCycles = 200, kWarmUp = 50;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    const OpenWindow a = openWindow(240);
    ASSERT_NE(a.id, 0) << "cycle " << cycle;
    draw(a, cycle % 2);
    draw(a, cycle % 2);
    draw(b);
    destroy(a);
    engineFrame();
    if (cycle % 10 == 0) {
      expectEngineAndOverlayLand("cycle " + std::to_string(cycle));
      ASSERT_FALSE(HasFailure()) << "cycle " << cycle;
    }
    if (cycle == kWarmUp) warm = residentBytes();
  }
  expectWindowLands(b, "after the cycles");
  const size_t now = residentBytes();
  printf("resident memory at cycle %d: %zu KB, at cycle %d: %zu KB\n", kWarmUp, warm >> 10, kCycles,
         now >> 10);
  // a window's memory kept per close would add hundreds of megabytes here
  EXPECT_LT(now, warm + (4u << 20)) << "grew by " << ((now - warm) >> 10) << " KB";
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
}

using HostDestroys = ComeAndGoFixture;

using Clock = std::chrono::steady_clock;
long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// An engine that renders on the host's own thread: destroy needs no render
// event, and the host's next frames, on that thread, let go of the swap chain.
TEST_F(HostDestroys, OnTheThreadThatIssuesRenderEventsWithoutWaitingForOne) {
  const OpenWindow a = openWindow();
  auto fn = engine.renderEventFunc;
  for (int i = 0; i < 3; ++i) {  // on this thread, the engine's render thread idle meanwhile
    hostSetFrameTexture(engine, a.id, colours[0], 0, 0, 1, 1);
    fn(a.id);
  }
  forget(a);
  const auto started = Clock::now();
  destroyExport(a.id);
  const long long took = msSince(started);
  // a bound on a hang: the close waited for a render event that cannot come
  EXPECT_LT(took, 200) << "destroy waited for the render thread";
  EXPECT_FALSE(IsWindowVisible(a.frame));
  EXPECT_TRUE(within(3000, [&] {
    fn(0);
    return !IsWindow(a.frame);
  }));
  expectAllLand("after a destroy on the thread that renders");
}

struct MainThreadBound {
  const char* name;
  bool anotherWindowOpen;
};
void PrintTo(const MainThreadBound& c, std::ostream* out) { *out << c.name; }

class HostDestroysWhileTheRenderThreadWaits : public ComeAndGoFixture,
                                              public ::testing::WithParamInterface<MainThreadBound> {};

// The game's render thread waits for its main thread, which is in destroy:
// no render event can come until destroy has returned. Destroy must not wait
// for one; the render thread's next events let go of the swap chain (under
// Wine, one let go of on the window thread instead would leave the render
// thread drawing nothing when it was the only swap chain), and then the
// window goes, long before its thread would give up waiting.
TEST_P(HostDestroysWhileTheRenderThreadWaits, DestroyReturnsAtOnceAndTheNextEventsRelease) {
  OpenWindow b;
  if (GetParam().anotherWindowOpen) {
    b = openWindow();
    draw(b);
  }
  const OpenWindow a = openWindow();
  for (int i = 0; i < 3; ++i) draw(a);
  std::atomic<bool> waiting{false}, returned{false};
  std::thread renderThreadWaits([&] {
    engineOnRenderThread(engine, [&] {
      waiting = true;
      while (!returned.load()) Sleep(1);
    });
  });
  while (!waiting.load()) Sleep(1);
  forget(a);
  const auto started = Clock::now();
  destroyExport(a.id);
  const long long took = msSince(started);
  returned = true;
  renderThreadWaits.join();
  const auto resumed = Clock::now();
  // a bound on a hang: a few frames' time, where waiting for a render event
  // would take the window thread's whole wait
  EXPECT_LT(took, 200) << "destroy waited for the render thread";
  EXPECT_FALSE(IsWindowVisible(a.frame));
  int w = -1, h = -1;
  getSize(a.id, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(IsWindow(a.frame)) << "destroyed before a render event let go of its swap chain";
  EXPECT_TRUE(within(1500, [&] {
    engineRenderEvent(engine, 0);
    return !IsWindow(a.frame);
  })) << "no render event let go of the swap chain";
  printf("destroy returned after %lld ms; the window went %lld ms after render events resumed\n",
         took, msSince(resumed));
  expectAllLand(std::string("after a destroy while the render thread waited, ") + GetParam().name);
}

const MainThreadBound kMainThreadBound[] = {{"TheOnlyWindow", false}, {"OneOfTwo", true}};
INSTANTIATE_TEST_SUITE_P(Cases, HostDestroysWhileTheRenderThreadWaits,
                         ::testing::ValuesIn(kMainThreadBound),
                         [](const ::testing::TestParamInfo<MainThreadBound>& info) { return info.param.name; });

// No render event comes for longer than a closed window waits for one: its
// thread releases the swap chain itself, and the window and the thread go
// within that bound, while destroy returned at once. That release is the one
// Wine's Direct3D does not survive on the render thread when no other swap
// chain is alive (its later draws and read-backs are lost); only waiting for
// a render event without end would avoid it. So this test runs in a process
// of its own (CMakeLists.txt) and nothing else depends on what it leaves.
TEST_F(HostDestroys, NoRenderEventForSecondsTheWindowThreadReleasesWithinItsBound) {
  const int threadsBefore = threadsOfThisProcess();
  const OpenWindow a = openWindow();
  draw(a);
  forget(a);
  const auto started = Clock::now();
  destroyExport(a.id);  // nothing issues render events from here on
  const long long took = msSince(started);
  EXPECT_LT(took, 200) << "destroy waited for the render thread";
  EXPECT_FALSE(IsWindowVisible(a.frame));
  int w = -1, h = -1;
  getSize(a.id, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(within(5000, [&] { return !IsWindow(a.frame); })) << "the window thread waits without end";
  const long long gone = msSince(started);
  EXPECT_GE(gone, 1500) << "released without waiting for a render event";
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
  printf("destroy returned after %lld ms; the window went after %lld ms\n", took, gone);
}

}  // namespace
