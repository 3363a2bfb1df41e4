// Track label texts measured with the UI library's fonts, handed to the
// layout. Render thread, inside a UI frame.
#include "render/track_label_measure.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "render/ui_shared.h"

namespace {

// Gathers a view's style, area and font into the layout's inputs, then measures every label's text
// and hands the sizes to placeTrackLabels. The inputs come first, since the measuring takes its
// size limit and scale from them. The sizes sit in one static buffer, so two layouts must not run
// at once.
constexpr int kHashedAdvances = 256;

// Each label's text size, reused every frame (render thread only, as the
// layout's own scratch).
std::vector<float>& measuredSizes() {
  static std::vector<float> sizes;
  return sizes;
}

// What the measuring reads of the font: its size and advances.
void describeFont(const ImFont* font, TrackLabelLayoutInputs& in) {
  in.font = font;
  in.fontSize = font->FontSize;
  in.fallbackAdvance = font->FallbackAdvanceX;
  in.advanceCount = font->IndexAdvanceX.Size;
  uint32_t hash = 2166136261u;
  const int hashed = std::min(font->IndexAdvanceX.Size, kHashedAdvances);
  // Only the first 256 advances are hashed: of 900, the other 644 are not read, and a change among
  // them has to show in another field, such as the count or the generation.
  for (int c = 0; c < hashed; ++c) {
    uint32_t bits = 0;
    std::memcpy(&bits, &font->IndexAdvanceX.Data[c], sizeof bits);
    hash = (hash ^ bits) * 16777619u;
  }
  in.advanceHash = hash;
  in.fontGeneration = uiShared().fontGeneration;
}

}  // namespace

TrackLabelLayoutInputs trackLabelLayoutInputs(const TrackLabelStyle& style, const ImFont* font, ImVec2 origin,
                                              ImVec2 size, float scale, const TrackLabelView& view) {
  TrackLabelLayoutInputs in;
  in.hasArea = view.hasArea;
  if (view.hasArea) {
    in.areaMinX = view.areaMin.x;
    in.areaMinY = view.areaMin.y;
    in.areaMaxX = view.areaMax.x;
    in.areaMaxY = view.areaMax.y;
  }
  in.originX = origin.x;
  in.originY = origin.y;
  in.width = size.x;
  in.height = size.y;
  in.scale = scale;
  // Each setting is loaded once; the drawing takes the size limit and the turning from these
  // inputs, so a change in mid-frame cannot set it against the layout.
  in.fontSizeMax = style.fontSizeMax.load();
  in.spread = style.spreadOverlapping.load();
  in.avoid = style.avoidTrackLines.load();
  in.hideOverlaps = style.hideOverlaps.load();
  in.parallel = style.parallelToTrack.load();
  describeFont(font, in);
  return in;
}

void layOutTrackLabelSet(const TrackLabelSet& set, const ImFont* font, const TrackLabelLayoutInputs& in,
                         SpreadPass pass, uint64_t workCap, TrackLabelPlacement& out) {
  const std::vector<TrackLabel>& labels = set.labels;
  const size_t n = labels.size();
  std::vector<float>& sizes = measuredSizes();
  // Width, then height, per label: label 2 has entries 4 and 5.
  sizes.resize(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    const float px = labelFontSize(label, in.fontSizeMax, in.scale);
    // The drawing picks its font by the same call, so the measured box fits the drawn glyphs.
    const ImFont* labelFont = labelFontForSize(font, px, in.scale);
    const ImVec2 text = labelFont->CalcTextSizeA(px, FLT_MAX, 0.0f, label.name, nameEnd(label));
    sizes[2 * i] = text.x;
    sizes[2 * i + 1] = text.y;
  }
  placeTrackLabels(set, sizes.data(), in, pass, workCap, out);
}
