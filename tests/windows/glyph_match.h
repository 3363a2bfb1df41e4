// A font's glyph rasterised on its own, as the renderer samples it onto the
// screen, and the best match of it within a region of a capture: tells a
// glyph drawn from a chosen font from any other. Test main thread.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imgui.h"
#include "render/font_catalog.h"
#include "windows/overlay_dll_fixture.h"

// Coverage 0..1, row by row.
struct Coverage {
  int w = 0, h = 0;
  std::vector<float> v;
  int inked() const {
    int n = 0;
    for (float c : v) n += c > 0.5f;
    return n;
  }
};

// The glyph of ch rasterised at px, drawn scaled by drawScale; from the UI
// library's built-in font (the base font's design) when font is absent.
// shift: where the glyph's box starts within its first pixel (the renderer
// puts the pen on whole pixels, the box's left edge at a fraction of one).
inline Coverage fontAlone(const FontFile& font, wchar_t ch, float shift, float px = 13.0f,
                          float drawScale = 1.0f) {
  Coverage out;
  ImFontAtlas atlas;
  ImFontConfig c;
  c.SizePixels = px;
  const ImWchar one[] = {ImWchar(ch), ImWchar(ch), 0};
  c.GlyphRanges = one;
  ImFont* f = nullptr;
  if (font.present()) {
    c.FontData = const_cast<unsigned char*>(font.bytes->data());
    c.FontDataSize = int(font.bytes->size());
    c.FontDataOwnedByAtlas = false;
    c.FontNo = font.faceIndex;
    f = atlas.AddFont(&c);
  } else {
    f = atlas.AddFontDefault(&c);
  }
  if (!atlas.Build()) return out;
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &tw, &th);
  const ImFontGlyph* g = f->FindGlyphNoFallback(ImWchar(ch));
  if (!g) return out;
  // the (oversampled) glyph over its box on screen, filtered linearly at
  // each pixel's centre
  const float boxW = (g->X1 - g->X0) * drawScale;
  out.w = int(std::ceil(boxW + shift));
  out.h = int(std::lround((g->Y1 - g->Y0) * drawScale));
  auto texel = [&](int x, int y) {
    x = std::max(0, std::min(tw - 1, x));
    y = std::max(0, std::min(th - 1, y));
    return pixels[y * tw + x] / 255.0f;
  };
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      const float along = (x + 0.5f - shift) / boxW;
      if (along < 0 || along > 1) {
        out.v.push_back(0.0f);
        continue;
      }
      const float u = (g->U0 + (g->U1 - g->U0) * along) * tw - 0.5f;
      const float v = (g->V0 + (g->V1 - g->V0) * (y + 0.5f) / out.h) * th - 0.5f;
      const int ux = int(std::floor(u)), vy = int(std::floor(v));
      const float fx = u - ux, fy = v - vy;
      out.v.push_back((texel(ux, vy) * (1 - fx) + texel(ux + 1, vy) * fx) * (1 - fy) +
                      (texel(ux, vy + 1) * (1 - fx) + texel(ux + 1, vy + 1) * fx) * fy);
    }
  return out;
}

// How well the glyph matches somewhere in a region of the picture whose
// text is white over `bg` (bg.r < 0: white over black, as labels on the red
// map): the least mean difference of coverage over the glyph's box at any
// whole-pixel offset.
inline float bestMatch(const std::vector<uint32_t>& p, int width, int x0, int y0, int x1, int y1, Rgb bg,
                       const Coverage& g) {
  auto coverage = [&](int x, int y) {
    const Rgb v = rgbOf(p[size_t(y) * width + x]);
    if (bg.r < 0) return v.r > v.g + 100 ? 0.0f : v.g / 255.0f;  // the map itself shows no text
    const float t = ((v.r - bg.r) * (255 - bg.r) + (v.g - bg.g) * (255 - bg.g) + (v.b - bg.b) * (255 - bg.b)) /
                    ((255 - bg.r) * (255 - bg.r) + (255 - bg.g) * (255 - bg.g) + (255 - bg.b) * (255 - bg.b));
    return t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
  };
  float best = 1e9f;
  if (g.w <= 0 || g.h <= 0) return best;
  for (int oy = y0; oy + g.h <= y1; ++oy)
    for (int ox = x0; ox + g.w <= x1; ++ox) {
      float sum = 0;
      for (int y = 0; y < g.h && sum < best * g.w * g.h; ++y)
        for (int x = 0; x < g.w; ++x) sum += std::fabs(coverage(ox + x, oy + y) - g.v[size_t(y) * g.w + x]);
      best = std::min(best, sum / float(g.w * g.h));
    }
  return best;
}
