// Outlined glyphs for the track labels' dark outline, in the shared font
// atlas: for a font, a companion font whose every glyph is the font's own
// coverage grown by a radius, combined as the four dark copies one radius
// left, right, up and down (alpha 220 each) that labels drew before, so
// that a label's outline is one text draw. Built with the atlas, on the
// thread that builds it (the font atlas builder's, or the one that sets up
// the shared UI).
#pragma once
#include <vector>

#include "imgui.h"

// The alpha of each of the four copies the outline stands for.
constexpr float kOutlineCopyAlpha = 220.0f / 255.0f;

struct OutlinedGlyphs {
  const ImFont* font = nullptr;  // the font outlined
  ImFont* outline = nullptr;     // its companion, owned by the atlas; null until built
  float radius = 1.0f;           // in the font's pixels
  bool ready = false;            // the companion's glyphs are drawn in the atlas as it is now
  // The atlas rectangle of each visible glyph's outline, by codepoint.
  std::vector<ImWchar> codepoints;
  std::vector<int> rects;
};

// Builds the atlas, with the outlined companion of each entry's font. It
// takes two builds: the glyphs' sizes are known after the first. Returns
// what the atlas's build returned; entries whose companion could not be
// made stay not ready (their labels then draw the four copies).
bool buildAtlasWithOutlines(ImFontAtlas& atlas, OutlinedGlyphs* entries, int count);

// The coverage (0 to 255) of an outline texel at (x, y) of a glyph bitmap
// that is w by h texels, grown by rx, ry texels: the four copies' alphas
// combined, each sampling the bitmap bilinearly as the renderer does, up to
// the glyph's quad. x and y are texel centres of the grown bitmap, counted
// from the bitmap's corner (so negative within the growth).
unsigned char outlineCoverage(const unsigned char* bitmap, int pitch, int w, int h, float x, float y, float rx,
                              float ry);
