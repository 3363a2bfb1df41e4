// Pop-out windows at their display scale, through the built DLL: the compass,
// toolbar and status text at the window's DPI / 96 with the text rasterised
// at the larger size (from the outline font at 200 %), a DPI change drawn from the next frame on, and the same
// commands for the same fractions of the window at 100 % and 200 %; and the
// overlay's interface at the scale the host asks for. The suite runs at the
// test prefix's 96 DPI and again, through tests/scripts/display_scale.sh, in
// a prefix whose display scale is 192 DPI (VN_EXPECT_DPI tells it which).
#include <cmath>
#include <cstdlib>
#include <map>

#include "render/glyph_atlas.h"
#include "render/system_fonts.h"
#include "windows/glyph_match.h"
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
  if (k == 1.0f) {
    EXPECT_LT(text.partial * 4, text.full) << "the base font's crisp pixels at its own size";
  } else {
    // the system's interface font, rasterised at the larger size: smooth edges
    EXPECT_GT(text.partial * 4, text.full) << "the outline font at 200 %, not the base font enlarged";
  }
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

// The compass's "N" whole at every quarter turn: its pixels clear of the
// dial window's edges, and about as many as at 45 degrees, where it lies
// well inside the window.
TEST_F(PopoutScale, TheCompassLetterIsWholeAtEveryQuarterTurn) {
  Popout p = open(L"scale compass letter", 640, 480);
  ASSERT_NE(p.content, nullptr);
  auto setRotation = engineExport<decltype(&KXPOPOUT_SetMapRotation)>(engine, "KXPOPOUT_SetMapRotation");
  ASSERT_NE(setRotation, nullptr);
  const float k = dpiOf(p) / 96.0f;
  // on a blue map, the letter (the test theme's compassNorth, red) is the
  // only red outside the needle's reach
  ID3D11Texture2D* blue = engineMakeTexture(engine, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                                            std::vector<uint32_t>(256, overlayRgba(30, 40, 200)));
  ASSERT_NE(blue, nullptr);
  std::swap(colour, blue);
  blue->Release();
  auto red = [](uint32_t px) {
    const Rgb v = rgbOf(px);
    return v.r > 150 && v.r > v.g + 80 && v.r > v.b + 60;
  };
  struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, pixels = 0;
    bool clearOf(int wx0, int wy0, int side) const {
      return pixels > 0 && x0 > wx0 && y0 > wy0 && x1 < wx0 + side - 1 && y1 < wy0 + side - 1;
    }
  };
  const int side = int(92 * k), wx0 = int(p.w - 102 * k), wy0 = int(p.h - std::round(22 * k) - 102 * k);
  auto letterBox = [&](float degrees) {
    setRotation(p.id, degrees);
    const Picture pic = picture(p);
    Box b;
    if (pic.px.size() != size_t(p.w) * p.h) return b;
    // the dial's window: 92 pixels square, 10 in from the right edge and 10
    // above the toolbar strip, at 96 DPI
    const float cx = wx0 + 46 * k, cy = wy0 + 46 * k;
    for (int y = std::max(0, wy0 - 4); y < std::min(p.h, wy0 + side + 4); ++y)
      for (int x = std::max(0, wx0 - 4); x < std::min(p.w, wx0 + side + 4); ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) > 33 * k && red(pic.at(x, y))) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
          ++b.pixels;
        }
    return b;
  };
  const Box whole = letterBox(45.0f);
  ASSERT_GT(whole.pixels, int(10 * k * k)) << "the letter at 45 degrees";
  ASSERT_TRUE(whole.clearOf(wx0, wy0, side));
  for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
    const Box b = letterBox(degrees);
    EXPECT_TRUE(b.clearOf(wx0, wy0, side)) << degrees << " degrees: " << b.x0 - wx0 << "," << b.y0 - wy0
                                           << " to " << b.x1 - wx0 << "," << b.y1 - wy0 << " in " << side;
    EXPECT_GE(b.pixels, whole.pixels * 8 / 10) << degrees << " degrees";
  }
}

// Large text from the outline font (the system's interface font, as the
// library chooses it from Wine's font list) rasterised at its size, not the
// base font's design enlarged: a 28 px label at any display scale, and at
// 200 % the settings popup's text. Each letter matches the outline font's
// glyph drawn alone, and the base font's far worse.
TEST_F(PopoutScale, LargeLabelsAndThePopupAt200PercentComeFromTheOutlineFont) {
  Popout p = open(L"scale outline text", 640, 480);
  ASSERT_NE(p.content, nullptr);
  const float k = dpiOf(p) / 96.0f;
  FontRecipe recipe;
  recipe.catalog = &systemFontCatalog();
  FontFaces faces;
  ASSERT_FALSE(chooseFontFamily('S', recipe, faces, true).empty()) << "an interface font in Wine's list";
  const FontFile outline = faces.outline, base;
  // the best match over the pen's thirds of a pixel
  auto match = [&](const std::vector<uint32_t>& pic, int x0, int y0, int x1, int y1, Rgb bg, const FontFile& font,
                   wchar_t ch, float px, float drawScale) {
    float best = 1e9f;
    for (float shift : {0.0f, 1 / 3.0f, 2 / 3.0f})
      best = std::min(best, bestMatch(pic, p.w, x0, y0, x1, y1, bg, fontAlone(font, ch, shift, px, drawScale)));
    return best;
  };

  // a label of 28 px at 96 DPI, white over its outline on the red map
  {
    SCOPED_TRACE("28 px label");
    const float x = 0.3f, y = 0.6f, zero = 0.0f, one = 1.0f;
    const int first = 0, count = 0;
    engineExport<decltype(&KXPOPOUT_SetTrackLabels)>(engine, "KXPOPOUT_SetTrackLabels")(
        p.id, reinterpret_cast<const KXP_Char16*>(u"S"), &x, &y, nullptr, nullptr, &first, &count, &zero, &one, 1);
    engineExport<decltype(&KXPOPOUT_SetTrackLabelStyle)>(engine, "KXPOPOUT_SetTrackLabelStyle")(
        p.id, 28.0f, 1.5f, 3000.0f, false, false, false, true, 150.0f, 200.0f, true, true, true, true, 200.0f,
        8000.0f, false, 8.0f);
    // the size asked for comes in within a few frames: its atlas, outlined
    // glyphs and all, is built meanwhile on the builder thread
    for (int i = 0; i < 80; ++i) draw(p);
    const std::vector<uint32_t> pic = capture(p);
    ASSERT_EQ(pic.size(), size_t(p.w) * p.h);
    // the outline font at the nearest of its ladder of sizes, drawn at 28 k
    const float px = 28.0f * k, ladder = k == 1.0f ? 28.0f : 58.0f;
    const int x0 = int(p.w * 0.3f - 40 * k), y0 = int(p.h * 0.4f - 40 * k);
    const int x1 = int(p.w * 0.3f + 40 * k), y1 = int(p.h * 0.4f + 40 * k);
    const Rgb onMap = {-1, -1, -1};
    const float withOutline = match(pic, x0, y0, x1, y1, onMap, outline, 'S', ladder, px / ladder);
    const float withBase = match(pic, x0, y0, x1, y1, onMap, base, 'S', 13.0f, px / 13.0f);
    EXPECT_LT(withOutline, 0.08f) << "the outline font's glyph";
    EXPECT_GT(withBase, withOutline * 2) << "the base font enlarged matches as well";
  }

  if (k < 2.0f) return;  // at 100 % the popup keeps the base font (the fingerprints)
  SCOPED_TRACE("settings popup");
  engineExport<decltype(&KXPOPOUT_SetTrackLabelsEnabled)>(engine, "KXPOPOUT_SetTrackLabelsEnabled")(p.id, false);
  const int gearX = int(p.w - 17 * k), gearY = int(p.h - 11 * k);
  send(p, WM_MOUSEMOVE, 0, gearX, gearY);
  draw(p);
  send(p, WM_LBUTTONDOWN, MK_LBUTTON, gearX, gearY);
  draw(p);
  send(p, WM_LBUTTONUP, 0, gearX, gearY);
  for (int i = 0; i < 4; ++i) draw(p);
  const std::vector<uint32_t> pic = capture(p);
  ASSERT_EQ(pic.size(), size_t(p.w) * p.h);
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (size_t i = 0; i < pic.size(); ++i)
    if (closeRgb(pic[i], kPopupBg, 6.0f)) {
      x0 = std::min(x0, int(i % p.w)), y0 = std::min(y0, int(i / p.w));
      x1 = std::max(x1, int(i % p.w)), y1 = std::max(y1, int(i / p.w));
    }
  ASSERT_GT(x1 - x0, 100 * k) << "the popup opened";
  // "Center on player", its first row
  const int rowY1 = std::min(y1, int(y0 + 40 * k));
  const float withOutline = match(pic, x0, y0, x1, rowY1, kPopupBg, outline, 'C', 13.0f * k, 1.0f);
  const float withBase = match(pic, x0, y0, x1, rowY1, kPopupBg, base, 'C', 13.0f * k, 1.0f);
  EXPECT_LT(withOutline, 0.06f) << "the outline font's glyph";
  EXPECT_GT(withBase, withOutline * 2) << "the base font at the larger size matches as well";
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
