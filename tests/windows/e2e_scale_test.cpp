// Pop-out windows at their display scale, through the built DLL: the compass,
// toolbar and status text at the window's DPI / 96 with the text rasterised
// at the larger size, a DPI change drawn from the next frame on, and the same
// commands for the same fractions of the window at 100 % and 200 %; and the
// overlay's interface at the scale the host asks for. The suite runs at the
// test prefix's 96 DPI and again, through tests/scripts/display_scale.sh, in
// a prefix whose display scale is 192 DPI (VN_EXPECT_DPI tells it which).
#include <cmath>
#include <cstdlib>
#include <map>

#include "windows/views_fixture.h"

namespace {

int expectedDpi() {
  const char* dpi = std::getenv("VN_EXPECT_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

bool mapPixel(uint32_t px) { return closeRgb(px, rgbOf(kMapColour), 12.0f); }

// What a capture of a pop-out window shows of its interface.
struct Picture {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }

  // Rows of the toolbar along the bottom edge, in a column left of the buttons.
  int toolbarRows() const {
    int rows = 0;
    while (rows < h && !mapPixel(at(w / 2, h - 1 - rows))) ++rows;
    return rows;
  }
  // Width of the dial across its centre row (face and rim over the map).
  int dialWidth(float k) const {
    const int cx = int(std::lround(w - 56 * k)), cy = int(std::lround(h - 78 * k));
    int left = cx, right = cx;
    while (left > 0 && !mapPixel(at(left - 1, cy))) --left;
    while (right < w - 1 && !mapPixel(at(right + 1, cy))) ++right;
    return right - left + 1;
  }
  // The status text's strokes in the toolbar: the commonest width of a
  // horizontal run of text pixels, and how many text pixels are only partly
  // covered (a stretched raster blurs every edge).
  struct Strokes {
    int width = 0, full = 0, partial = 0;
  };
  Strokes statusStrokes(int strip) const {
    const Rgb bg = {51, 102, 153}, fg = {255, 255, 255};  // the fixture's windowBg and text
    std::map<int, int> runs;
    Strokes s;
    for (int y = h - strip; y < h; ++y) {
      int run = 0;
      for (int x = 0; x < w / 2; ++x) {
        const Rgb v = rgbOf(at(x, y));
        const float t = ((v.r - bg.r) * (fg.r - bg.r) + (v.g - bg.g) * (fg.g - bg.g) + (v.b - bg.b) * (fg.b - bg.b)) /
                        ((fg.r - bg.r) * (fg.r - bg.r) + (fg.g - bg.g) * (fg.g - bg.g) + (fg.b - bg.b) * (fg.b - bg.b));
        if (t > 0.8f) {
          ++s.full;
          ++run;
          continue;
        }
        if (t > 0.2f) ++s.partial;
        if (run) ++runs[run];
        run = 0;
      }
    }
    int best = 0;
    for (const auto& r : runs)
      if (r.second > best) best = r.second, s.width = r.first;
    return s;
  }
};

class PopoutScale : public ViewsFixture {
 protected:
  Picture picture(const Popout& p) {
    Picture pic;
    pic.px = capture(p);
    pic.w = p.w;
    pic.h = p.h;
    return pic;
  }
  static int dpiOf(const Popout& p) { return int(GetDpiForWindow(p.frame)); }
  // Takes the DPI the way the system announces a monitor change, then sets
  // the client area to exactly `ratio` times its old size.
  void changeDpi(Popout& p, int dpi, double ratio) {
    const int w = p.w, h = p.h;
    RECT outer;
    GetWindowRect(p.frame, &outer);
    RECT suggested{outer.left, outer.top, outer.left + LONG((outer.right - outer.left) * ratio),
                   outer.top + LONG((outer.bottom - outer.top) * ratio)};
    SendMessageW(p.frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    getSize(p.id, &p.w, &p.h);
    const int wantW = int(std::lround(w * ratio)), wantH = int(std::lround(h * ratio));
    GetWindowRect(p.frame, &outer);
    SetWindowPos(p.frame, nullptr, 0, 0, outer.right - outer.left + wantW - p.w,
                 outer.bottom - outer.top + wantH - p.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    within(2000, [&] {
      getSize(p.id, &p.w, &p.h);
      return p.w == wantW && p.h == wantH;
    });
  }
};

TEST_F(PopoutScale, CompassToolbarAndTextAtTheWindowsDisplayScale) {
  Popout p = open(L"scale picture", 640, 480);
  ASSERT_NE(p.content, nullptr);
  ASSERT_EQ(dpiOf(p), expectedDpi()) << "the window's DPI in this prefix";
  const float k = dpiOf(p) / 96.0f;
  hostSetStatusText(engine, p.id, L"IIIIIIII HHHH");
  const Picture pic = picture(p);
  ASSERT_EQ(pic.px.size(), size_t(p.w) * p.h);
  const int strip = pic.toolbarRows();
  EXPECT_EQ(strip, int(std::lround(22 * k))) << "the toolbar, 22 pixels at 96 DPI";
  EXPECT_NEAR(pic.dialWidth(k), 76 * k + 1, 3) << "the dial, 76 pixels across at 96 DPI";
  const Picture::Strokes text = pic.statusStrokes(strip);
  EXPECT_GT(text.full, 40 * k * k);
  EXPECT_EQ(text.width, int(std::lround(k))) << "glyph stems one pixel wide at 96 DPI, k at k times that";
  EXPECT_LT(text.partial * 4, text.full) << "text rasterised at its size, not stretched";
}

TEST_F(PopoutScale, ADpiChangeDrawsAtTheNewScaleFromTheNextFrame) {
  Popout p = open(L"scale change", 640, 480);
  ASSERT_NE(p.content, nullptr);
  const int from = dpiOf(p), to = from == 96 ? 192 : 96;
  ASSERT_GT(picture(p).toolbarRows(), 0);
  const int w = p.w, h = p.h;
  changeDpi(p, to, double(to) / from);
  ASSERT_EQ(p.w, int(std::lround(w * double(to) / from))) << "the window takes the suggested size";
  ASSERT_EQ(p.h, int(std::lround(h * double(to) / from)));
  draw(p);
  const Picture pic = picture(p);
  ASSERT_EQ(pic.px.size(), size_t(p.w) * p.h);
  const float k = to / 96.0f;
  EXPECT_EQ(pic.toolbarRows(), int(std::lround(22 * k)));
  EXPECT_NEAR(pic.dialWidth(k), 76 * k + 1, 3);
}

TEST_F(PopoutScale, TheSameFractionsGiveTheSameCommandsAt100And200Percent) {
  Popout p = open(L"scale commands", 640, 480);
  ASSERT_NE(p.content, nullptr);
  const int first = dpiOf(p), second = first == 96 ? 192 : 96;
  // a drag on the dial from below its centre to its right and above, then a
  // click on the follow button: fractions of the window at the first DPI
  const float k0 = first / 96.0f;
  const float cx = (p.w - 56 * k0) / p.w, cy = (p.h - 78 * k0) / p.h;
  const float rx = 20 * k0 / p.w, ry = 20 * k0 / p.h;
  const float fx = (p.w - (6 + 22 + 4 + 11) * k0) / p.w, fy = (p.h - 11 * k0) / p.h;
  struct Step {
    UINT message;
    WPARAM buttons;
    float x, y;
  } steps[] = {
      {WM_MOUSEMOVE, 0, cx, cy + ry},          {WM_LBUTTONDOWN, MK_LBUTTON, cx, cy + ry},
      {WM_MOUSEMOVE, MK_LBUTTON, cx + rx, cy}, {WM_MOUSEMOVE, MK_LBUTTON, cx, cy - ry},
      {WM_LBUTTONUP, 0, cx, cy - ry},          {WM_MOUSEMOVE, 0, fx, fy},
      {WM_LBUTTONDOWN, MK_LBUTTON, fx, fy},    {WM_LBUTTONUP, 0, fx, fy},
  };
  std::vector<std::vector<InputEvent>> runs;
  for (int dpi : {first, second}) {
    if (dpi != first) changeDpi(p, second, double(second) / first);
    draw(p);
    hostPollEvents(engine, p.id);
    std::vector<InputEvent> commands;
    for (const Step& s : steps) {
      send(p, s.message, s.buttons, int(std::lround(s.x * p.w)), int(std::lround(s.y * p.h)));
      for (int i = 0; i < 2; ++i) {
        draw(p);
        for (const InputEvent& e : hostPollEvents(engine, p.id))
          if (e.kind == 6 && (commands.empty() || !(commands.back().x == e.x && commands.back().y == e.y)))
            commands.push_back(e);
      }
    }
    runs.push_back(commands);
  }
  ASSERT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[0][0].x, 7.0f);
  EXPECT_NEAR(runs[0][0].y, 180.0f, 0.01f);
  EXPECT_NEAR(runs[0][1].y, 90.0f, 0.01f);
  EXPECT_EQ(runs[0][3].x, 10.0f) << "the follow button";
  ASSERT_EQ(runs[1].size(), runs[0].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    EXPECT_EQ(runs[1][i].x, runs[0][i].x) << i;
    EXPECT_NEAR(runs[1][i].y, runs[0][i].y, 0.01f) << i;
  }
}

// The overlay's interface: at the host's scale only.
TEST_F(PopoutScale, TheOverlaysInterfaceFollowsOnlyTheHostsScale) {
  const uint32_t plainTexel = overlayRgba(40, 40, 200);
  ID3D11Texture2D* plain =
      engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, std::vector<uint32_t>(4, plainTexel));
  ASSERT_NE(plain, nullptr);
  x.SetOverlayMapTexture(plain, 0, 0, 1, 1);
  auto setScale = engineExport<void (*)(float)>(engine, "KXPOPOUT_SetOverlayUiScale");
  ASSERT_NE(setScale, nullptr);
  auto toolbarRows = [&] {
    input(-1, -1);
    frame();
    frame();
    const MapRect r = mapRect();
    const std::vector<uint32_t> p = pixels();
    int rows = 0;
    while (rows < int(r.h) && !closeRgb(at(p, r.px(0.5f), r.y + r.h - 1 - rows), tinted(plainTexel)))
      ++rows;
    return rows;
  };
  EXPECT_EQ(toolbarRows(), 22) << "whatever the display scale";
  setScale(2.0f);
  EXPECT_EQ(toolbarRows(), 44);
  setScale(1.0f);
  EXPECT_EQ(toolbarRows(), 22);
  x.SetOverlayMapTexture(map, 0, 0, 1, 1);
  plain->Release();
}

}  // namespace
