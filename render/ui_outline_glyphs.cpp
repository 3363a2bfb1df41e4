// The outlined companions of atlas fonts: their rectangles in the atlas, the
// atlas's build, and each outline glyph drawn from its font's glyph. On the
// thread that builds the atlas.
#include "render/ui_outline_glyphs.h"

#include <cmath>

namespace {

// The bitmap's value at a point, bilinear between texel centres as the
// renderer samples it, 0 beyond the glyph's quad (which the renderer does not
// draw) and in the atlas's empty padding around the bitmap.
float sample(const unsigned char* bitmap, int pitch, int w, int h, float x, float y) {
  if (!(x >= 0.0f && y >= 0.0f && x <= static_cast<float>(w) && y <= static_cast<float>(h))) return 0.0f;
  const float fx = x - 0.5f, fy = y - 0.5f;
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
  const float tx = fx - x0f, ty = fy - y0f;
  auto texel = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < w && j < h ? static_cast<float>(bitmap[j * pitch + i]) / 255.0f : 0.0f;
  };
  if (tx == 0.0f && ty == 0.0f) return texel(x0, y0);  // on a texel centre (whole-pixel growth)
  const float top = texel(x0, y0) * (1.0f - tx) + texel(x0 + 1, y0) * tx;
  const float bottom = texel(x0, y0 + 1) * (1.0f - tx) + texel(x0 + 1, y0 + 1) * tx;
  return top * (1.0f - ty) + bottom * ty;
}

struct GlyphBitmap {
  int x, y, w, h;  // texels in the atlas
  float perPxX, perPxY;  // texels per font pixel (the font's oversampling)
  int padX, padY;  // texels the outline grows on each side
};

// A visible glyph's bitmap in the atlas and its growth; false when it has none.
bool glyphBitmap(const ImFontAtlas& atlas, const ImFontGlyph& g, float radius, GlyphBitmap& b) {
  if (!g.Visible || g.Codepoint == '\t' || !(g.X1 > g.X0) || !(g.Y1 > g.Y0)) return false;
  b.x = static_cast<int>(std::lround(g.U0 * static_cast<float>(atlas.TexWidth)));
  b.y = static_cast<int>(std::lround(g.V0 * static_cast<float>(atlas.TexHeight)));
  b.w = static_cast<int>(std::lround((g.U1 - g.U0) * static_cast<float>(atlas.TexWidth)));
  b.h = static_cast<int>(std::lround((g.V1 - g.V0) * static_cast<float>(atlas.TexHeight)));
  if (b.w <= 0 || b.h <= 0 || b.w > 4096 || b.h > 4096) return false;
  b.perPxX = static_cast<float>(b.w) / (g.X1 - g.X0);
  b.perPxY = static_cast<float>(b.h) / (g.Y1 - g.Y0);
  // one texel more than the growth: the bilinear edge stays in the bitmap
  b.padX = static_cast<int>(std::ceil(radius * b.perPxX)) + 1;
  b.padY = static_cast<int>(std::ceil(radius * b.perPxY)) + 1;
  return b.padX < 256 && b.padY < 256;
}

// Emptied before a build, which touches only fonts made from files: an empty
// font must not have its lookup tables made (it has no fallback glyph).
void emptyCompanion(OutlinedGlyphs& e) {
  e.ready = false;
  if (!e.outline) return;
  e.outline->ClearOutputData();
  e.outline->DirtyLookupTables = false;
}

// Rectangles for each visible glyph of a font outlined for the first time.
bool addRectangles(ImFontAtlas& atlas, OutlinedGlyphs& e) {
  bool added = false;
  for (const ImFontGlyph& g : e.font->Glyphs) {
    GlyphBitmap b;
    if (!glyphBitmap(atlas, g, e.radius, b)) continue;
    e.codepoints.push_back(static_cast<ImWchar>(g.Codepoint));
    e.rects.push_back(atlas.AddCustomRectRegular(b.w + 2 * b.padX, b.h + 2 * b.padY));
    added = true;
  }
  return added;
}

void writeTexel(ImFontAtlas& atlas, int x, int y, unsigned char a) {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(atlas.TexWidth) + static_cast<size_t>(x);
  if (atlas.TexPixelsAlpha8) atlas.TexPixelsAlpha8[at] = a;
  if (atlas.TexPixelsRGBA32) atlas.TexPixelsRGBA32[at] = IM_COL32(255, 255, 255, a);
}

// The companion's glyphs: the same advances as the font's, each visible one
// drawn into its rectangle from the font's bitmap and grown.
void drawCompanion(ImFontAtlas& atlas, OutlinedGlyphs& e) {
  const ImFont& font = *e.font;
  ImFont& out = *e.outline;
  out.FontSize = font.FontSize;
  out.ContainerAtlas = &atlas;
  out.Ascent = font.Ascent;
  out.Descent = font.Descent;
  out.FallbackChar = font.FallbackChar;
  const unsigned char* pixels = atlas.TexPixelsAlpha8;
  if (!pixels) return;  // a colour atlas: the labels keep their four copies
  size_t r = 0;
  for (const ImFontGlyph& g : font.Glyphs) {
    if (g.Codepoint == '\t') continue;  // the lookup table makes it from the space
    GlyphBitmap b;
    const ImFontAtlasCustomRect* rect = nullptr;
    if (glyphBitmap(atlas, g, e.radius, b)) {
      if (r >= e.codepoints.size() || e.codepoints[r] != g.Codepoint) return;  // not the glyphs it was made for
      rect = atlas.GetCustomRectByIndex(e.rects[r++]);
      if (!rect->IsPacked() || rect->Width != b.w + 2 * b.padX || rect->Height != b.h + 2 * b.padY) rect = nullptr;
    }
    if (!rect) {
      out.AddGlyph(nullptr, static_cast<ImWchar>(g.Codepoint), 0, 0, 0, 0, 0, 0, 0, 0, g.AdvanceX);
      continue;
    }
    const unsigned char* bitmap = pixels + static_cast<size_t>(b.y) * atlas.TexWidth + b.x;
    const float rx = e.radius * b.perPxX, ry = e.radius * b.perPxY;
    for (int j = 0; j < rect->Height; ++j) {
      for (int i = 0; i < rect->Width; ++i) {
        const float x = static_cast<float>(i - b.padX) + 0.5f, y = static_cast<float>(j - b.padY) + 0.5f;
        writeTexel(atlas, rect->X + i, rect->Y + j, outlineCoverage(bitmap, atlas.TexWidth, b.w, b.h, x, y, rx, ry));
      }
    }
    ImVec2 uv0, uv1;
    atlas.CalcCustomRectUV(rect, &uv0, &uv1);
    const float gx = static_cast<float>(b.padX) / b.perPxX, gy = static_cast<float>(b.padY) / b.perPxY;
    out.AddGlyph(nullptr, static_cast<ImWchar>(g.Codepoint), g.X0 - gx, g.Y0 - gy, g.X1 + gx, g.Y1 + gy, uv0.x,
                 uv0.y, uv1.x, uv1.y, g.AdvanceX);
  }
  if (out.Glyphs.Size == 0) return;
  out.BuildLookupTable();
  e.ready = true;
}

}  // namespace

unsigned char outlineCoverage(const unsigned char* bitmap, int pitch, int w, int h, float x, float y, float rx,
                              float ry) {
  const float dx[4] = {-rx, rx, 0.0f, 0.0f}, dy[4] = {0.0f, 0.0f, -ry, ry};
  float clear = 1.0f;  // of the background, after the four dark copies
  for (int k = 0; k < 4; ++k) clear *= 1.0f - kOutlineCopyAlpha * sample(bitmap, pitch, w, h, x + dx[k], y + dy[k]);
  const float a = (1.0f - clear) * 255.0f + 0.5f;
  return static_cast<unsigned char>(a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a);
}

bool buildAtlasWithOutlines(ImFontAtlas& atlas, OutlinedGlyphs* entries, int count) {
  for (int i = 0; i < count; ++i) {
    OutlinedGlyphs& e = entries[i];
    if (!e.font) continue;
    if (!e.outline) {
      e.outline = IM_NEW(ImFont)();
      atlas.Fonts.push_back(e.outline);
    }
    emptyCompanion(e);
  }
  if (!atlas.Build()) return false;
  // the glyphs' sizes are known now
  bool added = false;
  for (int i = 0; i < count; ++i) {
    OutlinedGlyphs& e = entries[i];
    if (e.font && e.rects.empty()) added = addRectangles(atlas, e) || added;
  }
  if (added) {
    for (int i = 0; i < count; ++i) emptyCompanion(entries[i]);
    if (!atlas.Build()) return false;
  }
  for (int i = 0; i < count; ++i) {
    if (entries[i].font && entries[i].outline) drawCompanion(atlas, entries[i]);
  }
  return true;
}
