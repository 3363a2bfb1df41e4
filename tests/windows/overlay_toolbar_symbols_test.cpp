// The toolbar's follow and settings symbols in the pixels of an overlay frame,
// through the built DLL: without the symbol font ("C:\Windows\Fonts\
// seguisym.ttf", absent under Wine) the buttons show the drawn shapes, not
// the fallback "?"; with a font that has both glyphs (Debian's DejaVu Sans put
// there under that name) they show the glyphs. The status line, set to the
// same character, shows what the font itself draws for it.
#include <algorithm>
#include <cmath>
#include <string>

#include "windows/overlay_dll_fixture.h"

namespace {

const wchar_t* kSymbolFont = L"C:\\Windows\\Fonts\\seguisym.ttf";
const wchar_t* kDejaVuSans = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

// How far each pixel of a rectangle lies from `bg` towards `fg`, 0 to 1.
struct Coverage {
  int w = 0, h = 0;
  std::vector<float> c;
  float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : c[size_t(y) * w + x]; }
};
Coverage coverage(const std::vector<uint32_t>& p, int x0, int y0, int w, int h, Rgb bg, Rgb fg) {
  Coverage out;
  out.w = w;
  out.h = h;
  const float dr = fg.r - bg.r, dg = fg.g - bg.g, db = fg.b - bg.b;
  const float len2 = dr * dr + dg * dg + db * db;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb v = rgbOf(p[size_t(y0 + y) * kDisplayW + size_t(x0 + x)]);
      const float t = ((v.r - bg.r) * dr + (v.g - bg.g) * dg + (v.b - bg.b) * db) / len2;
      out.c.push_back(std::min(1.0f, std::max(0.0f, t)));
    }
  return out;
}

// The part of a coverage map that holds ink (above a third), cut to its bounds.
Coverage ink(const Coverage& full) {
  int x0 = full.w, y0 = full.h, x1 = -1, y1 = -1;
  for (int y = 0; y < full.h; ++y)
    for (int x = 0; x < full.w; ++x)
      if (full.at(x, y) > 0.33f) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  Coverage out;
  if (x1 < 0) return out;
  out.w = x1 - x0 + 1;
  out.h = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.c.push_back(full.at(x, y));
  return out;
}

// Same ink, pixel for pixel (within the rounding of two colour pairs).
bool sameInk(const Coverage& a, const Coverage& b) {
  if (a.w == 0 || a.w != b.w || a.h != b.h) return false;
  for (size_t i = 0; i < a.c.size(); ++i)
    if (std::fabs(a.c[i] - b.c[i]) > 0.2f) return false;
  return true;
}

std::string picture(const Coverage& c) {
  std::string s;
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) s += " .:#"[std::min(3, int(c.at(x, y) * 3.99f))];
    s += '\n';
  }
  return s;
}

class OverlayToolbarSymbolsTest : public OverlayDllTest {
 protected:
  bool symbolFont = false;

  void SetUp() override {
    // The test prefix belongs to the tests: no symbol font unless placed here.
    DeleteFileW(kSymbolFont);
    if (symbolFont) {
      CreateDirectoryW(L"C:\\Windows\\Fonts", nullptr);
      ASSERT_TRUE(CopyFileW(kDejaVuSans, kSymbolFont, FALSE));
    }
    OverlayDllTest::SetUp();
  }
  void TearDown() override {
    OverlayDllTest::TearDown();
    DeleteFileW(kSymbolFont);
  }

  struct Shown {
    Coverage status, follow, settings;
  };
  // One frame with `symbol` (UTF-16) as the status text; the ink of the
  // status line's first character and of the two symbol buttons.
  Shown frameWith(const wchar_t* symbol) {
    Shown out;
    auto setStatus = engineExport<decltype(&KXPOPOUT_SetStatusText)>(engine, "KXPOPOUT_SetStatusText");
    EXPECT_NE(setStatus, nullptr);
    if (!setStatus) return out;
    setStatus(x.GetOverlayWindowHandle(), symbol);
    for (int i = 0; i < 3; ++i) {  // placed, then settled
      input(5, 5);
      frame();
    }
    const MapRect r = mapRect();
    const std::vector<uint32_t> p = pixels();
    // The toolbar: 22 pixels along the image's bottom, 18 short of its right
    // edge; padding 6 by 2; buttons 22 by 18, the settings one at the right.
    const int barX = int(r.x), barY = int(r.y + r.h) - 22;
    const int settingsX = int(r.x + r.w) - 18 - 6 - 22, followX = settingsX - 26, buttonY = barY + 2;
    const Rgb windowBg = kWindowBg, white = {255, 255, 255};
    const Rgb accent = rgbOf(at(p, float(settingsX + 1), float(buttonY + 9)));  // the button's own colour
    const float luma = (0.299f * accent.r + 0.587f * accent.g + 0.114f * accent.b) / 255.0f;
    const Rgb label = luma > 0.45f ? Rgb{25.5f, 25.5f, 25.5f} : Rgb{242.25f, 242.25f, 242.25f};
    EXPECT_TRUE(closeRgb(at(p, float(followX + 1), float(buttonY + 9)), accent))
        << "the follow button is not where it should be";
    out.status = coverage(p, barX + 2, barY, 30, 22, windowBg, white);
    out.follow = coverage(p, followX + 2, buttonY + 1, 18, 16, accent, label);
    out.settings = coverage(p, settingsX + 2, buttonY + 1, 18, 16, accent, label);
    return out;
  }
};

class OverlayToolbarGlyphsTest : public OverlayToolbarSymbolsTest {
 protected:
  OverlayToolbarGlyphsTest() { symbolFont = true; }
};

// Coverage at distance d from the button's centre in each of eight directions.
std::vector<float> around(const Coverage& button, float d) {
  std::vector<float> out;
  const float cx = 9.0f, cy = 8.0f;  // the button's centre in its 18 by 16 cut-out
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * (i + 0.25f) / 8.0f;
    out.push_back(button.at(int(std::floor(cx + d * std::cos(a))), int(std::floor(cy + d * std::sin(a)))));
  }
  return out;
}
float minOf(const std::vector<float>& v) { return *std::min_element(v.begin(), v.end()); }
float maxOf(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }

TEST_F(OverlayToolbarSymbolsTest, WithoutTheSymbolFontTheButtonsShowDrawnSymbols) {
  const Shown bullseye = frameWith(L"\u25CE");
  const Coverage fallback = ink(bullseye.status);  // what the font draws for a missing glyph
  ASSERT_GT(fallback.w, 0) << "no status text seen";
  const Coverage follow = ink(bullseye.follow), settings = ink(bullseye.settings);
  EXPECT_FALSE(sameInk(follow, fallback)) << "follow button shows the fallback glyph:\n" << picture(follow);
  EXPECT_FALSE(sameInk(settings, fallback)) << "settings button shows the fallback glyph:\n" << picture(settings);

  // bullseye: a dot, a gap, a closed ring; gear: a hole, a closed ring
  const Coverage& f = bullseye.follow;
  EXPECT_GT(minOf(around(f, 0.5f)), 0.6f) << "no dot:\n" << picture(f);
  EXPECT_LT(maxOf(around(f, 3.2f)), 0.4f) << "no gap between dot and ring:\n" << picture(f);
  EXPECT_GT(minOf(around(f, 4.6f)), 0.3f) << "ring not closed:\n" << picture(f);
  const Coverage& s = bullseye.settings;
  EXPECT_LT(maxOf(around(s, 0.5f)), 0.3f) << "no hole:\n" << picture(s);
  EXPECT_GT(minOf(around(s, 2.6f)), 0.4f) << "ring not closed:\n" << picture(s);
  // both about as large as the glyphs they stand for (10 to 11 pixels)
  for (const Coverage* c : {&follow, &settings}) {
    EXPECT_GE(std::min(c->w, c->h), 8) << picture(*c);
    EXPECT_LE(std::max(c->w, c->h), 12) << picture(*c);
  }
}

TEST_F(OverlayToolbarGlyphsTest, WithTheSymbolFontTheButtonsShowTheGlyphs) {
  const struct {
    const wchar_t* symbol;
    bool follow;  // which button carries it
  } cases[] = {{L"\u25CE", true}, {L"\u2699", false}};
  for (const auto& c : cases) {
    const Shown shown = frameWith(c.symbol);
    const Coverage glyph = ink(shown.status);
    const Coverage button = ink(c.follow ? shown.follow : shown.settings);
    ASSERT_GT(glyph.w, 0) << "no status text seen";
    EXPECT_TRUE(sameInk(button, glyph)) << "status line:\n" << picture(glyph) << "button:\n" << picture(button);
  }
}

}  // namespace
