// The layout as a frame makes it, for tests and the benchmark to look at:
// measured and laid out afresh into a scratch of its own. Render thread (or
// a test's), inside a UI frame.
#include "render/track_label_testing.h"

#include <cmath>
#include <memory>

#include "core/guard.h"
#include "labels/track_label_data.h"
#include "render/track_label_measure.h"

namespace {

// Lays a window's current labels out afresh and returns copies of the result, either every label's
// centre or the boxes of the texts that get drawn. Both ways go through layOutFresh, which fills
// one static placement and returns the set it belongs to. The next call overwrites that placement,
// so its values are copied out before returning.
TrackLabelPlacement& lookedAt() {
  static TrackLabelPlacement placement;
  return placement;
}

// A fresh layout of the window's current set into lookedAt(): the set laid
// out (null when a frame would draw nothing).
std::shared_ptr<const TrackLabelSet> layOutFresh(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                                 SpreadPass pass, float scale, const TrackLabelView& shown,
                                                 TrackLabelLayoutInputs& in) {
  if (!window.trackLabelsEnabled.load()) return nullptr;
  const ImFont* font = ImGui::GetFont();
  if (font == nullptr) return nullptr;
  // Returned to the caller, which keeps this set alive and matches its labels to the placement by
  // index; fetching the current set a second time could give a different one.
  std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(window);
  if (!set || set->labels.empty()) return nullptr;
  in = trackLabelLayoutInputs(window.trackLabelStyle, font, origin, size, scale, shown);
  layOutTrackLabelSet(*set, font, in, pass, kSpreadWorkCap, lookedAt());
  return set;
}

std::vector<ImVec2> labelCentres(PopoutWindow& window, ImVec2 origin, ImVec2 size, SpreadPass pass,
                                 float scale, const TrackLabelView& shown) {
  std::vector<ImVec2> centres;
  TrackLabelLayoutInputs in;
  const std::shared_ptr<const TrackLabelSet> set = layOutFresh(window, origin, size, pass, scale, shown, in);
  if (!set) return centres;
  const TrackLabelPlacement& layout = lookedAt();
  // Hidden labels are included, so entry i is label i's centre.
  for (size_t i = 0; i < set->labels.size(); ++i) {
    centres.emplace_back(layout.centres[2 * i], layout.centres[2 * i + 1]);
  }
  return centres;
}

std::vector<LabelTextBox> drawnTexts(PopoutWindow& window, ImVec2 origin, ImVec2 size, float scale,
                                     const TrackLabelView& shown) {
  std::vector<LabelTextBox> texts;
  TrackLabelLayoutInputs in;
  const std::shared_ptr<const TrackLabelSet> set =
      layOutFresh(window, origin, size, SpreadPass::Fast, scale, shown, in);
  if (!set) return texts;
  const TrackLabelPlacement& layout = lookedAt();
  for (size_t i = 0; i < set->labels.size(); ++i) {
    const TrackLabel& label = set->labels[i];
    // The same two tests as the drawing makes; an empty shown list means that no label is hidden.
    if (!drawsText(label, in.fontSizeMax, scale) || (!layout.shown.empty() && !layout.shown[i])) continue;
    // Without turning, the angle is 0 whatever the label holds, which gives cosine 1 and sine 0,
    // an upright box.
    const float a = in.parallel ? label.angle * kDegToRad : 0.0f;
    // The box takes half sizes around its centre: a text 80 by 20 gives 40 and 10.
    texts.push_back({layout.centres[2 * i], layout.centres[2 * i + 1], layout.textSizes[2 * i] / 2.0f,
                     layout.textSizes[2 * i + 1] / 2.0f, std::cos(a), std::sin(a)});
  }
  return texts;
}

}  // namespace

std::vector<ImVec2> layOutTrackLabels(PopoutWindow& window, ImVec2 origin, ImVec2 size, SpreadPass pass,
                                      float scale, const TrackLabelView& view) {
  return guardedOr(std::vector<ImVec2>{},
                   [&] { return labelCentres(window, origin, size, pass, scale, view); });
}

std::vector<LabelTextBox> drawnTrackLabelTexts(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                               float scale, const TrackLabelView& view) {
  // The empty vector is the fallback value, so a caller cannot tell it from a layout with no drawn
  // texts.
  return guardedOr(std::vector<LabelTextBox>{},
                   [&] { return drawnTexts(window, origin, size, scale, view); });
}
