// The interface fonts of every view, all in the one shared atlas: the base
// size built at setup, every other size and every character in use beyond
// the base font's built by the font atlas builder off the render thread
// (render/glyph_atlas_builder.h) and taken into use between frames. Render
// thread, apart from the setup.
#include <cmath>

#include "core/glyph_demand.h"
#include "imgui.h"
#include "render/glyph_atlas_builder.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"

namespace {

// Label sizes drawn from the outline font: about a sixth apart, so a label
// is drawn within a twelfth of the size it was rasterised at.
const float kLabelLadder[] = {20, 24, 28, 34, 40, 48, 58, 70, 84, 100};

bool sameSlot(const UiShared& s, const FontSlot& built, const FontSlot& asked) {
  if (built.px != asked.px || built.grow != asked.grow) return false;
  return built.outline == asked.outline || !(s.built && s.built->outlineFound);
}

int builtIndex(const UiShared& s, const FontSlot& slot) {
  for (int i = 0; i < s.fontCount; ++i)
    if (sameSlot(s, s.slots[i], slot)) return i;
  return -1;
}

int nearestIndex(const UiShared& s, float px) {
  int best = 0;
  for (int i = 1; i < s.fontCount; ++i)
    if (std::fabs(s.slots[i].px - px) < std::fabs(s.slots[best].px - px)) best = i;
  return best;
}

// Adds a size to those the next build holds, within its kind's share.
void want(UiShared& s, const FontSlot& slot, bool label) {
  int sameKind = 0;
  for (int i = 0; i < s.wantedCount; ++i) {
    if (s.wanted[i] == slot) return;
    sameKind += s.wantedForLabels[i] == label ? 1 : 0;
  }
  if (s.wantedCount >= kMaxFontSlots || sameKind >= (label ? kMaxLabelFontSizes : kMaxUiFontScales)) return;
  s.wantedForLabels[s.wantedCount] = label;
  s.wanted[s.wantedCount++] = slot;
  ++s.wantedVersion;
}

void takeIntoUse(UiShared& s, std::unique_ptr<BuiltGlyphAtlas> built) {
  if (!built || !built->atlas || built->fonts.empty()) return;
  if (s.uploadFontTexture && !s.uploadFontTexture(*built->atlas)) return;
  pointUiContextsAt(built->atlas);
  s.built = std::move(built);  // the previous atlas goes here, between frames
  s.atlas = s.built->atlas;
  s.fontCount = 0;
  for (size_t i = 0; i < s.built->fonts.size() && s.fontCount < kMaxFontSlots; ++i) {
    s.slots[s.fontCount] = s.built->slots[i];
    s.fonts[s.fontCount] = s.built->fonts[i];
    ++s.fontCount;
  }
  ++s.fontGeneration;
}

void postRequest(UiShared& s, uint32_t demandGeneration) {
  std::unique_ptr<GlyphAtlasRequest> request(new GlyphAtlasRequest());
  request->recipe = s.recipe;
  request->slots.assign(s.wanted, s.wanted + s.wantedCount);
  copyGlyphDemand(request->demand);
  request->serial = ++s.requestSerial;
  if (!postGlyphAtlasRequest(request)) return;  // tried again at the next frame
  s.requestInFlight = true;
  s.requestedDemandGeneration = demandGeneration;
  s.requestedWantedVersion = s.wantedVersion;
}

}  // namespace

bool setUpUiFonts(const FontRecipe& recipe) {
  UiShared& s = uiShared();
  s.recipe = recipe;
  s.wanted[0] = FontSlot{kBaseFontPx, false};
  s.wantedForLabels[0] = false;
  s.wantedCount = 1;
  GlyphAtlasRequest request;
  request.recipe = recipe;
  request.slots.assign(s.wanted, s.wanted + 1);
  FontFaces none;  // the base size needs no system font
  std::unique_ptr<BuiltGlyphAtlas> built = buildGlyphAtlas(request, none);
  if (!built) return false;
  s.built = std::move(built);
  s.atlas = s.built->atlas;
  s.slots[0] = s.built->slots[0];
  s.fonts[0] = s.built->fonts[0];
  s.fontCount = 1;
  s.fontGeneration = 1;
  // characters already in use come with the first frame's request
  s.requestedDemandGeneration = glyphDemandGeneration();
  s.requestedWantedVersion = s.wantedVersion;
  if (glyphDemandCount() > 0) ++s.wantedVersion;
  return true;
}

void updateUiFonts() {
  UiShared& s = uiShared();
  if (!s.built) return;
  if (s.requestInFlight) {
    std::unique_ptr<BuiltGlyphAtlas> built;
    if (!takeBuiltGlyphAtlas(built)) return;  // still building
    s.requestInFlight = false;
    takeIntoUse(s, std::move(built));
  }
  const uint32_t demand = glyphDemandGeneration();
  if (demand == s.requestedDemandGeneration && s.wantedVersion == s.requestedWantedVersion) return;
  try {
    postRequest(s, demand);
  } catch (...) {
    return;
  }
  // a build made inline is there at once
  std::unique_ptr<BuiltGlyphAtlas> built;
  if (s.requestInFlight && takeBuiltGlyphAtlas(built)) {
    s.requestInFlight = false;
    takeIntoUse(s, std::move(built));
  }
}

ImFont* uiFontForScale(float scale, float* drawScale) {
  UiShared& s = uiShared();
  if (drawScale) *drawScale = 1.0f;
  if (!s.atlas || s.fontCount < 1 || !s.fonts[0]) return nullptr;
  const float px = kBaseFontPx * scale;
  const FontSlot slot{px, px >= kOutlineFromPx};
  const int exact = builtIndex(s, slot);
  if (exact >= 0) return s.fonts[exact];
  want(s, slot, false);
  const int nearest = nearestIndex(s, px);
  if (drawScale && s.slots[nearest].px > 0.0f) *drawScale = px / s.slots[nearest].px;
  return s.fonts[nearest];
}

const ImFont* labelFontForSize(const ImFont* viewFont, float px, float scale) {
  UiShared& s = uiShared();
  // without a system font list there is no outline font to ask for
  const bool outlineKnown = s.built && (s.built->outlineFound || (s.recipe.catalog && s.recipe.wantOutline));
  if (!(px >= kOutlineFromPx) || !outlineKnown || s.fontCount < 1) return viewFont;
  float bucket = kLabelLadder[0];
  for (float step : kLabelLadder)
    if (std::fabs(std::log(step / px)) < std::fabs(std::log(bucket / px))) bucket = step;
  // outlined a pixel times the view's scale, to a quarter pixel
  const float grow = std::round(limitUiScale(scale) * 4.0f) / 4.0f;
  const FontSlot slot{bucket, true, grow};
  const int exact = builtIndex(s, slot);
  if (exact >= 0) return s.fonts[exact];
  want(s, slot, true);
  const int nearest = nearestIndex(s, px);
  // the view's font is as good when nothing nearer is held yet
  return std::fabs(s.slots[nearest].px - px) < std::fabs(viewFont->FontSize - px) ? s.fonts[nearest] : viewFont;
}

const ImFont* uiOutlinedFont(const ImFont* font) {
  const UiShared& s = uiShared();
  if (!s.outlineGlyphs || !font || !s.built) return nullptr;
  const std::vector<ImFont*>& outlines = s.built->outlines;
  for (int i = 0; i < s.fontCount && static_cast<size_t>(i) < outlines.size(); ++i)
    if (s.fonts[i] == font) return outlines[i];
  return nullptr;
}
