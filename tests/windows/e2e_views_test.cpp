// A pop-out window and the in-game overlay drawn one after the other by the
// render thread, through the built DLL on the stand-in engine: neither view's
// interface takes the other's mouse, popups or drags, and a view that goes
// leaves the others drawing their text.
#include <windows.h>

#include <algorithm>
#include <string>

#include "support/win_test_util.h"
#include "windows/overlay_dll_fixture.h"
#include "windows/render_fixture.h"

namespace {

constexpr uint32_t kMapColour = overlayRgba(220, 30, 30);
constexpr Rgb kPopupBg = {25.5f, 25.5f, 25.5f};  // the overlay fixture's theme: popupBg 0.1

struct Popout {
  int id = 0;
  HWND frame = nullptr, content = nullptr;
  int w = 0, h = 0;  // client size
};

class ViewsTogether : public OverlayDllTest {
 protected:
  void (*getSize)(int, int*, int*) = nullptr;
  ID3D11Texture2D* colour = nullptr;
  std::vector<int> popouts;

  void SetUp() override {
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return;
    getSize = engineExport<decltype(getSize)>(engine, "KXPOPOUT_GetWindowSize");
    ASSERT_NE(getSize, nullptr);
    colour = engineMakeTexture(engine, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                               std::vector<uint32_t>(256, kMapColour));
    ASSERT_NE(colour, nullptr);
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
    for (int i = 0; i < 2; ++i) {  // the overlay at its first placement
      input(-1, -1);
      frame();
    }
  }
  void TearDown() override {
    for (int id : popouts) hostDestroyWindow(engine, id);
    if (colour) colour->Release();
    OverlayDllTest::TearDown();
  }

  Popout open(const wchar_t* title, int width, int height) {
    Popout p;
    p.id = hostCreateWindow(engine, title, width, height);
    EXPECT_NE(p.id, 0);
    if (!p.id) return p;
    popouts.push_back(p.id);
    within(3000, [&] {
      p.frame = FindWindowW(L"VantorNative_FloatWindow", title);
      p.content = p.frame ? FindWindowExW(p.frame, nullptr, L"VantorNative_Content", nullptr) : nullptr;
      getSize(p.id, &p.w, &p.h);
      return p.content && IsWindowVisible(p.frame) && p.w > 0 && p.h > 0;
    });
    return p;
  }
  void destroy(const Popout& p) {
    hostDestroyWindow(engine, p.id);
    popouts.erase(std::remove(popouts.begin(), popouts.end(), p.id), popouts.end());
  }
  void draw(const Popout& p) {
    hostSetFrameTexture(engine, p.id, colour, 0, 0, 1, 1);
    ASSERT_TRUE(engineRenderEvent(engine, p.id));
  }
  static void send(const Popout& p, UINT message, WPARAM buttons, int x, int y) {
    SendMessageW(p.content, message, buttons, MAKELPARAM(x, y));
  }
  // What the window presents now, as Wine rendered it; empty on failure.
  std::vector<uint32_t> capture(const Popout& p) {
    std::vector<uint32_t> shot;
    for (int attempt = 0; attempt < 4 && shot.size() != size_t(p.w) * p.h; ++attempt) {
      draw(p);
      draw(p);
      const std::string xid = offscreenXWindow(p.w, p.h);
      if (!xid.empty()) shot = captureXWindow(xid, p.w, p.h);
    }
    return shot;
  }
  std::vector<float> rotations(int record) {
    std::vector<float> angles;
    for (const InputEvent& e : recordEvents(record))
      if (e.kind == 6 && e.x == 7.0f) angles.push_back(e.y);
    return angles;
  }
};

// Pixels of a picture `width` wide within a rectangle, counted by a test.
template <class Test>
int countIn(const std::vector<uint32_t>& p, int width, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(p[size_t(y) * width + x]) ? 1 : 0;
  return n;
}
bool textWhite(uint32_t px) { return closeRgb(px, {255, 255, 255}, 40.0f); }

// Where the overlay sits in the game's picture, the pop-out's map is still
// the host's: its press, drag and release arrive unfiltered.
TEST_F(ViewsTogether, APopoutMapDragWhereTheOverlaySitsReachesTheHost) {
  const Popout p = open(L"views drag", 900, 700);
  ASSERT_NE(p.content, nullptr);
  ASSERT_GT(p.w, 400);
  ASSERT_GT(p.h, 400);
  draw(p);
  hostPollEvents(engine, p.id);
  struct Step {
    UINT message;
    WPARAM buttons;
    int x, y;
    int32_t kind;
  } steps[] = {
      {WM_MOUSEMOVE, 0, 300, 300, 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, 300, 300, 1},
      {WM_MOUSEMOVE, MK_LBUTTON, 340, 320, 0},
      {WM_MOUSEMOVE, MK_LBUTTON, 380, 340, 0},
      {WM_LBUTTONUP, 0, 380, 340, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kind);
    ASSERT_TRUE(300 > 80 && 380 < 80 + 720 && 340 < 80 + 480);  // inside the overlay's rectangle
    for (int i = 0; i < 2; ++i) {  // the interface sees each state, the overlay drawn in between
      draw(p);
      frame();
    }
    send(p, s.message, s.buttons, s.x, s.y);
    draw(p);
    frame();
    const std::vector<InputEvent> got = hostPollEvents(engine, p.id);
    ASSERT_EQ(got.size(), 1u) << "the event was filtered: the interface claimed the mouse";
    EXPECT_EQ(got[0].kind, s.kind);
    EXPECT_NEAR(got[0].x, float(s.x) / p.w, 1e-4f);
    EXPECT_NEAR(got[0].y, float(s.y) / p.h, 1e-4f);
  }
}

TEST_F(ViewsTogether, APopoutsSettingsPopupStaysOpenWhileTheOverlayIsClickedAndDragged) {
  const Popout p = open(L"views popup", 900, 700);
  ASSERT_NE(p.content, nullptr);
  draw(p);
  const int gx = p.w - 6 - 11, gy = p.h - 11;  // the settings button
  for (UINT m : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)}) {
    send(p, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, gx, gy);
    draw(p);
    draw(p);
  }
  send(p, WM_MOUSEMOVE, 0, 20, 20);  // on the map, away from the popup
  auto popupPixels = [&] {
    const std::vector<uint32_t> shot = capture(p);
    EXPECT_EQ(shot.size(), size_t(p.w) * p.h);
    if (shot.size() != size_t(p.w) * p.h) return 0;
    return countIn(shot, p.w, 0, 0, p.w, p.h, [](uint32_t px) { return closeRgb(px, kPopupBg, 6.0f); });
  };
  const int open = popupPixels();
  ASSERT_GT(open, 5000) << "the settings popup did not open";

  const MapRect r = mapRect();
  const float x0 = r.px(0.3f), y0 = r.py(0.4f);
  const struct {
    float x, y;
    bool left;
  } overlay[] = {{x0, y0, false}, {x0, y0, true}, {x0 + 40, y0 + 20, true}, {x0 + 80, y0 + 40, false}};
  for (const auto& o : overlay) {
    input(o.x, o.y, o.left);
    frame();
    draw(p);
  }
  EXPECT_EQ(overlayEvents().size(), 3u) << "the overlay took the press, drag and release";
  EXPECT_GT(popupPixels(), open * 9 / 10) << "the popup closed";
}

TEST_F(ViewsTogether, TheOverlaysCompassTurnsAlikeWhateverThePopoutsMouseDid) {
  const Popout p = open(L"views compass", 900, 700);
  ASSERT_NE(p.content, nullptr);
  draw(p);
  const int record = x.GetOverlayWindowHandle();
  const MapRect r = mapRect();
  const float cx = r.x + r.w - 56.0f, cy = r.y + r.h - 78.0f;  // the overlay's dial
  const int pcx = p.w - 56, pcy = p.h - 78;                     // the pop-out's
  struct PopoutMouse {
    const char* name;
    UINT message;
    WPARAM buttons;
    int x, y;
  } before[] = {
      {"far away", WM_MOUSEMOVE, 0, 20, 20},
      {"held on its own dial", WM_LBUTTONDOWN, MK_LBUTTON, pcx + 20, pcy},
  };
  std::vector<std::vector<float>> runs;
  for (const PopoutMouse& m : before) {
    SCOPED_TRACE(m.name);
    send(p, m.message, m.buttons, m.x, m.y);
    rotations(record);
    const struct {
      float x, y;
      bool left;
    } path[] = {{cx, cy + 20, false}, {cx, cy + 20, true}, {cx + 20, cy, true}, {cx, cy - 20, true}, {cx, cy - 20, false}};
    for (const auto& s : path) {
      draw(p);
      input(s.x, s.y, s.left);
      frame();
    }
    runs.push_back(rotations(record));
    send(p, WM_LBUTTONUP, 0, m.x, m.y);
    draw(p);
  }
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_NEAR(runs[0][0], 180.0f, 0.01f);
  EXPECT_NEAR(runs[0][1], 90.0f, 0.01f);
  EXPECT_EQ(runs[1], runs[0]);
}

// The status line's white text in the toolbar strip along a view's bottom edge.
int statusTextPixels(const std::vector<uint32_t>& p, int width, int left, int bottom) {
  return countIn(p, width, left + 6, bottom - 20, left + 150, bottom - 2, textWhite);
}

TEST_F(ViewsTogether, AViewThatGoesLeavesTheOthersDrawingTheirText) {
  const Popout a = open(L"views text a", 500, 400), b = open(L"views text b", 560, 420);
  ASSERT_TRUE(a.content && b.content);
  const int record = x.GetOverlayWindowHandle();
  for (int id : {a.id, b.id, record}) hostSetStatusText(engine, id, L"Status WWWW 0123");
  draw(a);
  draw(b);
  auto expectText = [&](const char* step, bool overlay) {
    SCOPED_TRACE(step);
    const std::vector<uint32_t> shot = capture(b);
    ASSERT_EQ(shot.size(), size_t(b.w) * b.h);
    EXPECT_GT(statusTextPixels(shot, b.w, 0, b.h), 30) << "no status text in the window left open";
    if (!overlay) return;
    input(-1, -1);
    frame();
    const MapRect r = mapRect();
    EXPECT_GT(statusTextPixels(pixels(), kDisplayW, int(r.x), int(r.y + r.h)), 30)
        << "no status text in the overlay";
  };
  expectText("all three drawing", true);
  destroy(a);
  expectText("after the first window went", true);
  x.DestroyWindow(record);
  input(-1, -1);
  frame();
  frame();
  expectText("after the overlay's record went", false);
}

}  // namespace
