// One build of the shared font atlas: the interface font at every size in
// use (the base font, or the outline font at large sizes), each with its
// outlined glyphs for the labels, with the symbol glyphs and, merged in, the
// glyphs of every character in use that the base font lacks, each from the
// first font of its script's preference list that has it. Pure computation
// on the font atlas builder's thread (or inline in tests and at setup); no
// device.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/glyph_demand.h"
#include "render/font_catalog.h"

struct ImFont;
struct ImFontAtlas;

// At 96 DPI the base font's size; text asked for at this times 1.5 or more
// comes from the outline font, rasterised at its size.
constexpr float kOutlineFromPx = 19.5f;
// The atlas's texture holds at most this many texels (16 MB as RGBA).
constexpr int kMaxAtlasTexels = 2048 * 2048;

// A size the atlas holds the interface font at, in pixels, whether it is
// drawn from the outline font, and how far its outlined glyphs grow, in its
// pixels (0: a pixel at 96 DPI, px / the base design size): a label size
// serves views of one scale, whose outline is a pixel times the scale.
struct FontSlot {
  float px = 13.0f;
  bool outline = false;
  float grow = 0.0f;
  bool operator==(const FontSlot& o) const { return px == o.px && outline == o.outline && grow == o.grow; }
  bool operator!=(const FontSlot& o) const { return !(*this == o); }
};

// The fonts every build starts from.
struct FontRecipe {
  FontFile base;     // absent: the UI library's built-in font
  float baseDesignPx = 13.0f;
  FontFile symbols;  // merged for the toolbar's two glyphs; may be absent
  bool wantOutline = true;  // look for the system's interface font for large sizes
  const FontCatalog* catalog = nullptr;  // the system's fonts; null: none
};

// The system faces a builder has read, kept for its later builds: only the
// families a demanded character needed are ever read.
struct FontFaces {
  std::vector<std::string> families;  // listed once
  bool listed = false;
  std::map<std::string, FontFile> loaded;  // absent ones too, as empty files
  FontFile outline;  // the interface font for large sizes, once looked for
  bool outlineLooked = false;
};

struct GlyphAtlasRequest {
  FontRecipe recipe;
  std::vector<FontSlot> slots;  // the first is the base size
  GlyphSet demand;
  uint32_t serial = 0;
};

struct BuiltGlyphAtlas {
  ImFontAtlas* atlas = nullptr;  // owned
  std::vector<FontSlot> slots;   // the sizes built, each with its font
  std::vector<ImFont*> fonts;
  // Each font's outlined companion (render/ui_outline_glyphs.h), owned by
  // the atlas; null where it could not be made (those labels draw four
  // copies).
  std::vector<ImFont*> outlines;
  GlyphSet asked;    // the demand it was built for
  GlyphSet covered;  // the demanded characters that have a glyph
  std::vector<std::string> facesUsed;  // the system families merged in
  bool outlineFound = false;  // an outline font serves the outline sizes
  // What the atlas's configuration points into.
  std::vector<std::shared_ptr<const std::vector<unsigned char>>> fontBytes;
  std::vector<std::vector<unsigned short>> ranges;
  uint32_t serial = 0;
  double buildMs = 0.0;
  BuiltGlyphAtlas() = default;
  ~BuiltGlyphAtlas();
  BuiltGlyphAtlas(const BuiltGlyphAtlas&) = delete;
  BuiltGlyphAtlas& operator=(const BuiltGlyphAtlas&) = delete;
};

// The family that serves a character: the base font when it has it (first
// for the characters it has), else the first of the script's preferences
// present on the system that has it; "" when none. Reads faces as needed.
std::string chooseFontFamily(uint32_t cp, const FontRecipe& recipe, FontFaces& faces, bool outlineFirst);

// Builds the atlas for a request. Outline slots fall back to the base font
// when the system has no interface font. Past kMaxAtlasTexels the largest
// outline sizes are dropped first (their views draw the nearest size kept),
// then the demanded characters from the end of the code point order (they
// draw as the fallback glyph). Null only when even the base font could not
// be built.
std::unique_ptr<BuiltGlyphAtlas> buildGlyphAtlas(const GlyphAtlasRequest& request, FontFaces& faces);
