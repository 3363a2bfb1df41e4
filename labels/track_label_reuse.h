// A view's last track label layout: the labels' final centres and text
// sizes, with everything they were made from, so that a frame whose inputs
// are all unchanged draws from them instead of laying out again, and what
// drawing them last added to the draw list (which only the vertices' half,
// labels/track_label_vertices.h, holds in the UI library's types). Each view
// (a pop-out window, the overlay) keeps its own in its render thread state
// (render/view_frame_state.h). Render thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "labels/track_label_layout.h"
#include "labels/track_label_vertices.h"

struct TrackLabelLayout {
  // Held, so that no later set can be allocated at its address; null when
  // the view has no layout.
  std::shared_ptr<const TrackLabelSet> set;
  TrackLabelLayoutInputs inputs;
  TrackLabelPlacement placement;
  TrackLabelDrawing drawing;  // of this layout, when valid
};

// Bit for bit: a float that merely compares equal (0 and -0) may still lay
// out differently.
bool sameLayoutInputs(const TrackLabelLayoutInputs& a, const TrackLabelLayoutInputs& b);
bool sameLabelSet(const TrackLabelSet& a, const TrackLabelSet& b);
