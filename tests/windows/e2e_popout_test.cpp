// Pop-out windows end to end through the built DLL and the stand-in engine:
// a compass drag by window messages reaching the host as commands, the picture
// of a window frame, and create/destroy cycles while the render thread draws
// and a host thread polls. Test main thread plus the threads each test starts.
#include <windows.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "support/win_test_util.h"
#include "support/process_counts.h"
#include "windows/render_fixture.h"

namespace {

constexpr uint32_t kRed = rgba(220, 30, 30), kBlue = rgba(30, 40, 210);

bool sameColour(uint32_t a, uint32_t b, int tolerance = 12) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}


int popoutWindowsOpen() {
  int count = 0;
  for (HWND w = FindWindowW(L"VantorNative_FloatWindow", nullptr); w;
       w = FindWindowExW(nullptr, w, L"VantorNative_FloatWindow", nullptr))
    ++count;
  return count;
}

// The engine with the built DLL loaded, as the game loads it.
class EndToEnd : public RenderTest {
 protected:
  // One load of the DLL for the whole suite. The DLL registers its window
  // classes under the program's instance with its own procedures and leaves
  // them registered when it is unloaded: a later load at another address
  // would find the classes pointing into freed code. So the suite unloads it
  // once, and then removes the stale classes for the tests that follow.
  static HMODULE suiteModule;
  static void SetUpTestSuite() { suiteModule = LoadLibraryW((engineProgramDir() + L"VantorNative.dll").c_str()); }
  static void TearDownTestSuite() {
    if (suiteModule) FreeLibrary(suiteModule);
    suiteModule = nullptr;
    if (!GetModuleHandleW(L"VantorNative.dll")) {
      UnregisterClassW(L"VantorNative_FloatWindow", GetModuleHandleW(nullptr));
      UnregisterClassW(L"VantorNative_Content", GetModuleHandleW(nullptr));
    }
  }

  void (*getSize)(int, int*, int*) = nullptr;
  ID3D11Texture2D* texture = nullptr;
  std::vector<int> ids;

  void SetUp() override {
    RenderTest::SetUp();
    engine.renderEventFunc = nullptr;
    ASSERT_TRUE(engineLoadDll(engine, engineProgramDir() + L"VantorNative.dll"));
    enginePluginLoad(engine);
    ASSERT_NE(engine.renderEventFunc, nullptr);
    getSize = engineExport<decltype(getSize)>(engine, "KXPOPOUT_GetWindowSize");
    ASSERT_NE(getSize, nullptr);
    // left half red, right half blue
    std::vector<uint32_t> pixels(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) pixels[i] = (i % 64) < 32 ? kRed : kBlue;
    texture = engineMakeTexture(engine, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, pixels);
    ASSERT_NE(texture, nullptr);
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    for (int id : ids) hostDestroyWindow(engine, id);
    if (texture) texture->Release();
    if (engine.dll) {
      engineDeviceEvent(engine, 1);
      enginePluginUnload(engine);
      engineFreeDll(engine);
    }
    RenderTest::TearDown();
  }

  // A shown window with its content child; its client size in w, h.
  HWND open(const wchar_t* title, int& id, int& w, int& h) {
    id = hostCreateWindow(engine, title, 480, 360);
    if (!id) return nullptr;
    ids.push_back(id);
    HWND content = nullptr;
    within(3000, [&] {
      HWND frame = FindWindowW(L"VantorNative_FloatWindow", title);
      content = frame ? FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr) : nullptr;
      getSize(id, &w, &h);
      return content && IsWindowVisible(frame) && w > 0 && h > 0;
    });
    return content;
  }
  bool frame(int id) {
    hostSetFrameTexture(engine, id, texture, 0, 0, 1, 1);
    return engineRenderEvent(engine, id);
  }
};

HMODULE EndToEnd::suiteModule = nullptr;

TEST_F(EndToEnd, CompassDragReachesTheHostAsRotateCommandsWithoutItsMouseEvents) {
  int id = 0, w = 0, h = 0;
  HWND content = open(L"e2e compass", id, w, h);
  ASSERT_NE(content, nullptr);
  ASSERT_GT(h, 134);  // the compass is drawn
  ASSERT_TRUE(frame(id));
  hostPollEvents(engine, id);

  // the dial's centre: 10 px in from the right, above the 22 px toolbar
  const int cx = w - 10 - 46, cy = h - 22 - 10 - 46;
  struct Step {
    UINT message;
    WPARAM buttons;
    int x, y;
  } drag[] = {
      {WM_MOUSEMOVE, 0, cx, cy + 20},             // onto the dial, below the centre
      {WM_LBUTTONDOWN, MK_LBUTTON, cx, cy + 20},  // press: 180 degrees
      {WM_MOUSEMOVE, MK_LBUTTON, cx + 20, cy},    // to the right: 90 degrees
      {WM_MOUSEMOVE, MK_LBUTTON, cx, cy - 20},    // above: 0 degrees
      {WM_LBUTTONUP, 0, cx, cy - 20},
  };
  std::vector<InputEvent> polled;
  for (const Step& s : drag) {
    SendMessageW(content, s.message, s.buttons, MAKELPARAM(s.x, s.y));
    for (int i = 0; i < 2; ++i) {  // the interface sees each state in a frame of its own
      ASSERT_TRUE(frame(id));
      const std::vector<InputEvent> got = hostPollEvents(engine, id);
      polled.insert(polled.end(), got.begin(), got.end());
    }
  }
  std::vector<float> angles;
  for (const InputEvent& e : polled) {
    EXPECT_EQ(e.kind, 6) << "mouse event of kind " << e.kind << " passed during the drag";
    if (e.kind == 6 && e.x == 7.0f) {
      EXPECT_EQ(e.value, 0.0f);
      if (angles.empty() || angles.back() != e.y) angles.push_back(e.y);
    }
  }
  ASSERT_EQ(angles.size(), 3u) << "rotate commands of distinct angles";
  EXPECT_NEAR(angles[0], 180.0f, 0.01f);
  EXPECT_NEAR(angles[1], 90.0f, 0.01f);
  EXPECT_NEAR(std::fmod(angles[2], 360.0f), 0.0f, 0.01f);

  // away from the interface the mouse reaches the host again
  SendMessageW(content, WM_MOUSEMOVE, 0, MAKELPARAM(w / 3, h / 3));
  ASSERT_TRUE(frame(id));
  hostPollEvents(engine, id);  // the frame above still saw the interface holding the mouse
  SendMessageW(content, WM_MOUSEMOVE, 0, MAKELPARAM(w / 3 + 5, h / 3));
  const std::vector<InputEvent> after = hostPollEvents(engine, id);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].kind, 0);
  EXPECT_NEAR(after[0].x, float(w / 3 + 5) / w, 1e-4f);
}

TEST_F(EndToEnd, WindowFrameShowsTheTextureUnderTheInterface) {
  int id = 0, w = 0, h = 0;
  ASSERT_NE(open(L"e2e picture", id, w, h), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(id));
  // Wine may map the offscreen X window of the swap chain a little later
  std::string x = offscreenXWindow(w, h);
  for (int tries = 0; x.empty() && tries < 20; ++tries) {
    Sleep(50);
    ASSERT_TRUE(frame(id));
    x = offscreenXWindow(w, h);
  }
  ASSERT_FALSE(x.empty()) << "no offscreen X window of " << w << "x" << h;
  const std::vector<uint32_t> px = captureXWindow(x, w, h);
  ASSERT_EQ(px.size(), size_t(w) * h);
  auto at = [&](int x, int y) { return px[size_t(y) * w + x]; };
  // the texture fills the window, left half red, right half blue
  EXPECT_TRUE(sameColour(at(w / 4, h / 4), kRed)) << std::hex << at(w / 4, h / 4);
  EXPECT_TRUE(sameColour(at(3 * w / 4, h / 4), kBlue)) << std::hex << at(3 * w / 4, h / 4);
  EXPECT_TRUE(sameColour(at(w / 4, h / 2), kRed));
  // the interface over it: the toolbar strip along the bottom, the compass hub
  int strip = 0;
  for (int x = 1; x < w; ++x) strip += !sameColour(at(x, h - 11), kRed) && !sameColour(at(x, h - 11), kBlue);
  EXPECT_GT(strip, w * 3 / 4) << "toolbar pixels on the bottom row";
  const uint32_t hub = at(w - 56, h - 78);
  EXPECT_FALSE(sameColour(hub, kBlue)) << std::hex << hub;
}

// After a DPI change the next frames draw a swap chain of the new client
// size at the new scale: at 144 DPI the toolbar is 33 pixels high along the
// new bottom edge and the compass sits at its place for the new size, not an
// old picture stretched over the window (taller by 5/4 only, it would show a
// toolbar of about 27 pixels).
TEST_F(EndToEnd, AfterADpiChangeFramesFillTheNewClientSize) {
  int id = 0, w = 0, h = 0;
  HWND content = open(L"e2e dpi", id, w, h);
  ASSERT_NE(content, nullptr);
  ASSERT_TRUE(frame(id));
  HWND top = GetParent(content);
  RECT outer;
  GetWindowRect(top, &outer);
  RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                 outer.top + (outer.bottom - outer.top) * 5 / 4};
  SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  int nw = 0, nh = 0;
  getSize(id, &nw, &nh);
  ASSERT_GT(nw, w);
  ASSERT_GT(nh, h);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(id));
  std::string x = offscreenXWindow(nw, nh);
  for (int tries = 0; x.empty() && tries < 20; ++tries) {
    Sleep(50);
    ASSERT_TRUE(frame(id));
    x = offscreenXWindow(nw, nh);
  }
  ASSERT_FALSE(x.empty()) << "no offscreen X window of " << nw << "x" << nh;
  const std::vector<uint32_t> px = captureXWindow(x, nw, nh);
  ASSERT_EQ(px.size(), size_t(nw) * nh);
  auto mapAt = [&](int row) {
    int map = 0;
    for (int col = 1; col < nw / 2; ++col) map += sameColour(px[size_t(row) * nw + col], kRed);
    return map > nw / 4;
  };
  int strip = 0;
  while (strip < nh && !mapAt(nh - 1 - strip)) ++strip;
  EXPECT_EQ(strip, 33) << "the toolbar along the new bottom edge, 22 pixels times 1.5";
  EXPECT_TRUE(mapAt(nh / 4));
  // the hub at the centre of the dial: 56 and 78 pixels times 1.5 in from the corner
  const uint32_t hub = px[size_t(nh - 117) * nw + (nw - 84)];
  EXPECT_FALSE(sameColour(hub, kBlue)) << std::hex << hub;
}

// The player drags an edge: between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE the
// system sizes the window step by step, and the host's frames go on. Each
// frame after a step is presented at the step's client size and the map
// reaches every edge (left half red, right half blue), with nothing black
// where the window grew. Held frames would leave the picture of the size
// before the drag until the mouse is let go.
TEST_F(EndToEnd, DuringASizeDragEveryFrameFillsTheNewSizeToItsEdges) {
  int id = 0, w = 0, h = 0;
  HWND content = open(L"e2e size drag", id, w, h);
  ASSERT_NE(content, nullptr);
  HWND top = GetParent(content);
  ASSERT_TRUE(frame(id));
  RECT outer;
  GetWindowRect(top, &outer);
  const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
  struct Step {
    int dw, dh;  // the outer size against the one before the drag
  } steps[] = {{60, 40}, {150, 90}, {150, 0}, {-80, -60}, {20, 10}};
  SendMessageW(top, WM_ENTERSIZEMOVE, 0, 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "outer " << ow + step.dw << "x" << oh + step.dh);
    SetWindowPos(top, nullptr, 0, 0, ow + step.dw, oh + step.dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = {};
    GetClientRect(top, &client);
    const int cw = client.right, ch = client.bottom;
    ASSERT_TRUE(within(2000, [&] {
      getSize(id, &w, &h);
      return w == cw && h == ch;
    })) << "the library reports " << w << "x" << h << ", the window is " << cw << "x" << ch;
    // Wine's copy of a child window's picture to its X window follows a new
    // size from the second present on (measured: the first shows the old
    // size's picture in the corner, whatever the library draws); the
    // buffers' size at each frame is checked in render_frame_test.cpp.
    const std::vector<uint32_t> px = presentAndCapture(cw, ch, [&] {
      ASSERT_TRUE(frame(id));
      ASSERT_TRUE(frame(id));
    });
    ASSERT_EQ(px.size(), size_t(cw) * ch) << "no picture presented at " << cw << "x" << ch;
    auto at = [&](int x, int y) { return px[size_t(y) * cw + x]; };
    // column and row 0 may be cut off by the capture (render_fixture.cpp)
    for (int y : {1, ch / 4, ch / 2}) {
      EXPECT_TRUE(sameColour(at(1, y), kRed)) << "left edge, row " << y << ": " << std::hex << at(1, y);
      EXPECT_TRUE(sameColour(at(cw - 1, y), kBlue)) << "right edge, row " << y << ": " << std::hex << at(cw - 1, y);
    }
    EXPECT_TRUE(sameColour(at(cw / 4, 1), kRed)) << "top edge: " << std::hex << at(cw / 4, 1);
    EXPECT_TRUE(sameColour(at(3 * cw / 4, 1), kBlue)) << "top edge: " << std::hex << at(3 * cw / 4, 1);
  }
  SendMessageW(top, WM_EXITSIZEMOVE, 0, 0);
  ASSERT_TRUE(frame(id));
}

TEST_F(EndToEnd, CreateAndDestroyWhileTheRenderThreadDrawsAndTheHostPolls) {
  const int threadsBefore = threadsOfThisProcess();
  const int windowsBefore = popoutWindowsOpen();
  const DWORD guiBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  int handlesBefore = -1;

  std::atomic<int> current{0};
  std::atomic<bool> running{true};
  std::atomic<int> frames{0}, polls{0}, stuck{0};
  std::thread render([&] {  // the engine: a frame for whatever window is current
    while (running.load()) {
      const int id = current.load();
      hostSetFrameTexture(engine, id, texture, 0, 0, 1, 1);
      if (!engineRenderEvent(engine, id, 5000)) stuck.fetch_add(1);
      frames.fetch_add(1);
    }
  });
  std::thread host([&] {  // the host's per-frame traffic
    while (running.load()) {
      const int id = current.load();
      hostPollEvents(engine, id);
      hostSetLocoList(engine, id, L"Engine 1\nEngine 2\nEngine 3");
      hostSetLocationList(engine, id, L"Depot\nMill");
      hostSetStatusText(engine, id, L"stress");
      polls.fetch_add(1);
      Sleep(0);
    }
  });
  int failures = 0;
  const ULONGLONG start = GetTickCount64();
  for (int cycle = 0; cycle < 200; ++cycle) {
    if (cycle == 20) handlesBefore = handlesOfThisProcess();
    const int id = hostCreateWindow(engine, L"e2e stress", 240, 180);
    if (!id) {
      ++failures;
      continue;
    }
    current = id;
    // at least one frame starts after the window exists (the first may be cut
    // short while the content window is still missing)
    const int seen = frames.load();
    within(3000, [&] { return frames.load() >= seen + 2; });
    hostDestroyWindow(engine, id);  // often while a frame for it is under way
  }
  running = false;
  render.join();
  host.join();
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(stuck.load(), 0) << "render events that did not end";
  EXPECT_GT(polls.load(), 0);
  EXPECT_GE(frames.load(), 400);
  EXPECT_EQ(popoutWindowsOpen(), windowsBefore);
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
  if (handlesBefore >= 0) {  // a leaked thread, event or view handle per cycle adds 180 or more
    EXPECT_LE(handlesOfThisProcess(), handlesBefore + 10) << handlesBefore << " at cycle 20";
  }
  if (guiBefore > 0) {  // Wine reports 0 here; Windows counts window objects
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), guiBefore + 10);
  }
  printf("200 cycles, %d frames, %d polls in %llu ms\n", frames.load(), polls.load(), elapsed);
}

}  // namespace
