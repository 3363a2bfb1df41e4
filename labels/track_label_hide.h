// "Hide overlapping labels": after the layout, labels are kept larger scale
// first, then in the host's order, and a label whose text box would overlap
// one already kept is not drawn. A grid of the kept boxes bounds the cost.
// Render thread (and tests), on a frame's own scratch.
#pragma once
#include <cstddef>
#include <cstdint>

// A label's text as drawn: its rectangle about its centre, turned by the
// label's angle when texts are parallel to their tracks.
struct LabelTextBox {
  float cx, cy;  // centre
  float hw, hh;  // half width and half height of the text
  float cs, sn;  // cosine and sine of its turn (1 and 0 upright)
};

// Whether the two rectangles share more than an edge.
bool textBoxesOverlap(const LabelTextBox& a, const LabelTextBox& b);

// Most work one frame's hiding does, in units of a cell visited or a pair
// tested: far above what any set needs that fits on a screen (2000 labels
// in yards take about 40 000). Past it the labels not yet looked at are not
// drawn, so that the promise holds: no label over another.
constexpr uint64_t kHideWorkCap = 4000000;

// Sets shown[i] for each of the n labels: 1 when it is drawn, 0 when its
// box overlaps a kept one. Labels without text (hasText 0) draw their lines
// and hide nothing; a box that is not finite is not drawn. The grid covers
// the boxes within a map size of the map area (areaMin, areaMax); boxes
// beyond it fall in its edge cells. Allocates only when n grows.
void hideOverlappingLabels(const LabelTextBox* boxes, const uint8_t* hasText, const float* scales,
                           size_t n, float areaMinX, float areaMinY, float areaMaxX, float areaMaxY,
                           uint8_t* shown, uint64_t workCap = kHideWorkCap);
