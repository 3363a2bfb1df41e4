// Vector stand-ins for the toolbar's glyphs, sized from the font so they take
// the glyph's place in the button. Render thread, inside an ImGui frame.
#include "ui/toolbar_symbols.h"

#include <cmath>

#include "render/ui_shared.h"

bool toolbarGlyphPresent(ToolbarSymbol symbol) {
  const ImFont* font = ImGui::GetFont();
  return font && font->FindGlyphNoFallback(symbol == ToolbarSymbol::Bullseye ? kBullseyeGlyph
                                                                              : kGearGlyph);
}

void drawToolbarSymbol(ImDrawList* drawList, ToolbarSymbol symbol, ImVec2 centre, float size,
                       ImU32 colour) {
  // Proportions of the glyphs at the symbol font's size: both about 0.8 of
  // the font size across.
  const float stroke = size / kBaseFontPx;  // one pixel at the base font's size
  if (symbol == ToolbarSymbol::Bullseye) {
    drawList->AddCircle(centre, size * 0.40f, colour, 24, 1.2f * stroke);
    drawList->AddCircleFilled(centre, size * 0.17f, colour, 12);
    return;
  }
  const float ring = size * 0.24f, tip = size * 0.38f;
  const float baseHalf = size * 0.10f, tipHalf = size * 0.07f;
  drawList->AddCircle(centre, ring, colour, 20, 1.8f * stroke);
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth; ++i) {
    const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / kTeeth;
    const ImVec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    const ImVec2 base(centre.x + d.x * ring, centre.y + d.y * ring);
    const ImVec2 end(centre.x + d.x * tip, centre.y + d.y * tip);
    drawList->AddQuadFilled(ImVec2(base.x - n.x * baseHalf, base.y - n.y * baseHalf),
                            ImVec2(end.x - n.x * tipHalf, end.y - n.y * tipHalf),
                            ImVec2(end.x + n.x * tipHalf, end.y + n.y * tipHalf),
                            ImVec2(base.x + n.x * baseHalf, base.y + n.y * baseHalf), colour);
  }
}
