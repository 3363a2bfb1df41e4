// The base font at each scale a view uses, all in the one atlas. A new scale
// copies the base font's configuration (its file and merged symbols) at the
// larger size, builds the atlas again and has the renderer remake the font
// texture: once per scale, never on a steady frame. Render thread.
#include <cfloat>
#include <cmath>

#include "imgui.h"
#include "render/ui_shared.h"

namespace {

// Configurations of the base font and its merged fonts, at most this many.
constexpr int kMaxFontParts = 4;

int nearestFont(const UiShared& s, float scale) {
  int best = 0;
  for (int i = 1; i < s.fontCount; ++i)
    if (std::fabs(s.fontScales[i] - scale) < std::fabs(s.fontScales[best] - scale)) best = i;
  return best;
}

// The base font's parts at scale times their size. They are copied before the
// first is added: adding may move the atlas's configurations, which the base
// font points into until the next build.
ImFont* addScaledFont(ImFontAtlas& atlas, const ImFont& base, float scale) {
  ImFontConfig parts[kMaxFontParts];
  const int count = base.ConfigDataCount < kMaxFontParts ? base.ConfigDataCount : kMaxFontParts;
  if (count < 1 || !base.ConfigData) return nullptr;
  for (int i = 0; i < count; ++i) {
    ImFontConfig c = base.ConfigData[i];
    c.SizePixels *= scale;
    c.GlyphMinAdvanceX *= scale;
    if (c.GlyphMaxAdvanceX < FLT_MAX) c.GlyphMaxAdvanceX *= scale;
    c.GlyphOffset = ImVec2(c.GlyphOffset.x * scale, c.GlyphOffset.y * scale);
    c.MergeMode = i > 0;
    c.DstFont = nullptr;
    c.FontDataOwnedByAtlas = false;  // the atlas keeps a copy of its own
    parts[i] = c;
  }
  ImFont* font = nullptr;
  for (int i = 0; i < count; ++i) {
    ImFont* added = atlas.AddFont(&parts[i]);
    if (i == 0) font = added;
  }
  return font;
}

}  // namespace

ImFont* uiFontForScale(float scale) {
  UiShared& s = uiShared();
  if (!s.atlas || s.fontCount < 1 || !s.fonts[0]) return nullptr;
  for (int i = 0; i < s.fontCount; ++i)
    if (s.fontScales[i] == scale) return s.fonts[i];
  if (s.fontCount == kMaxUiFontScales || s.scalingFailed) return s.fonts[nearestFont(s, scale)];

  ImFont* font = addScaledFont(*s.atlas, *s.fonts[0], scale);
  if (!font) {
    s.scalingFailed = true;
    return s.fonts[0];
  }
  // The fonts built before keep their addresses. After a failed build the
  // atlas has no texture (the views draw no text until the next setup) and
  // no further scale is tried.
  const bool built = s.atlas->Build();
  if (s.remakeFontTexture) s.remakeFontTexture();
  if (!built) {
    s.scalingFailed = true;
    return s.fonts[0];
  }
  s.fonts[s.fontCount] = font;
  s.fontScales[s.fontCount] = scale;
  ++s.fontCount;
  return font;
}
