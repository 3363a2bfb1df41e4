// What every map view's UI context shares: the font atlas, the base font at
// each scale a view has used (each font with its outlined glyphs), and the
// context that owns the UI renderer's device objects (it never draws), with
// the settings and style each context starts from. Set up and torn down with the device resources; between the
// two used only on the render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "render/glyph_atlas.h"

struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;
struct ImGuiStyle;

// The base font's size at scale 1 (96 DPI); a view at another scale draws
// it at that times its scale.
constexpr float kBaseFontPx = 13.0f;
// Scales a view may have: 48 to 480 DPI. Others are taken to the nearer end.
constexpr float kMinUiScale = 0.5f;
constexpr float kMaxUiScale = 5.0f;
// Distinct scales the atlas holds at most; a view at yet another scale gets
// the font of the nearest one.
constexpr int kMaxUiFontScales = 6;
// Distinct label sizes drawn from the outline font at most; beyond them a
// label is drawn from the nearest size held.
constexpr int kMaxLabelFontSizes = 4;
constexpr int kMaxFontSlots = kMaxUiFontScales + kMaxLabelFontSizes;

struct UiShared {
  ImFontAtlas* atlas = nullptr;   // every context's io.Fonts (the build's)
  ImGuiContext* owner = nullptr;  // holds the renderer's data; views point at the same
  // The atlas in use and the sizes it holds, each with its font: the base
  // size first.
  std::unique_ptr<BuiltGlyphAtlas> built;
  FontSlot slots[kMaxFontSlots] = {};
  ImFont* fonts[kMaxFontSlots] = {};
  int fontCount = 0;
  // Counts the atlases taken into use: a layout or a set of vertices made
  // with the fonts of one holds only for the same count.
  uint32_t fontGeneration = 0;
  // Labels draw their outline from the outlined glyphs; off, as four dark
  // copies of the text (the benchmarks compare the two).
  bool outlineGlyphs = true;

  // What the next build is made from, and what the last request asked for.
  FontRecipe recipe;
  FontSlot wanted[kMaxFontSlots] = {};
  bool wantedForLabels[kMaxFontSlots] = {};
  int wantedCount = 0;
  uint32_t wantedVersion = 0;
  uint32_t requestedWantedVersion = 0;
  uint32_t requestedDemandGeneration = 0;
  bool requestInFlight = false;
  uint32_t requestSerial = 0;

  // Makes the font texture of a new atlas and sets its texture id; set by
  // the renderer. Render thread, between frames. False: the atlas is not
  // taken into use.
  bool (*uploadFontTexture)(ImFontAtlas& atlas) = nullptr;
};

// True once the shared UI is complete on the current device; frames draw UI
// only then.
extern std::atomic<bool> uiReady;

UiShared& uiShared();

// The current context's input settings (no cursor changes, no settings file)
// and style sizes over the dark colours; the theme's colours come on top.
void configureUiContext();
// The style's sizes for a scale (1 at 96 DPI), its colours kept.
void scaleUiStyle(ImGuiStyle& style, float scale);

// A scale within [kMinUiScale, kMaxUiScale]; anything not a number gives 1.
float limitUiScale(float scale);

// Setup (the thread that creates the device resources): the atlas at the
// base size from the recipe, built at once; false when none could be built.
bool setUpUiFonts(const FontRecipe& recipe);

// Render thread, between frames: takes a finished atlas into use (every
// context then draws from it) and asks for a new one when the characters in
// use or the sizes wanted changed. A steady frame only compares numbers.
void updateUiFonts();

// Render thread: the interface font for a scale, rasterised at scale times
// its size (from the outline font at kOutlineFromPx and above). A size not
// built yet is asked for, and meanwhile the nearest one is returned:
// drawScale is then the factor that draws it at the size asked for (1 when
// exact). Null while the shared UI has no font.
ImFont* uiFontForScale(float scale, float* drawScale = nullptr);

// Render thread, inside a frame: the font a label of px pixels is drawn
// with: the view's own font below kOutlineFromPx, else the outline font at
// the nearest of a ladder of sizes (asked for when not built yet).
// scale is the view's: the font's outlined glyphs grow by it.
const ImFont* labelFontForSize(const ImFont* viewFont, float px, float scale = 1.0f);

// The outlined companion of a font of the atlas in use, ready for drawing;
// null for any other font, or while the labels draw four copies.
const ImFont* uiOutlinedFont(const ImFont* font);
