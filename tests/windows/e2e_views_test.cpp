// A pop-out window and the in-game overlay drawn one after the other by the
// render thread, through the built DLL on the stand-in engine: neither view's
// interface takes the other's mouse, popups or drags, and a view that goes
// leaves the others drawing their text.
#include "windows/views_fixture.h"

namespace {

using ViewsTogether = ViewsFixture;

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
