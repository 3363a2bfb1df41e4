// A view's last track label layout: the labels' final centres and text
// sizes, with everything they were made from, so that a frame whose inputs
// are all unchanged draws from them instead of laying out again, and what
// drawing them last added to the draw list. Each view (a pop-out window, the
// overlay) keeps its own in its render thread state
// (render/view_frame_state.h). Render thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "labels/track_label_vertices.h"

struct TrackLabelSet;

// What a layout reads besides the label set: the map rectangle, the view's
// scale, the style fields of the measuring and moving passes, and the font's
// metrics.
struct TrackLabelLayoutInputs {
  float originX = 0.0f, originY = 0.0f, width = 0.0f, height = 0.0f;
  float scale = 1.0f;  // the view's: sizes and distances are their 96 DPI ones times it
  float fontSizeMax = 0.0f;
  bool spread = false;
  bool avoid = false;
  // Hiding overlapping labels; the area labels are kept inside (when
  // hasArea); and whether texts are turned, which turns the boxes both of
  // those steps look at.
  bool hideOverlaps = false;
  bool hasArea = false;
  float areaMinX = 0.0f, areaMinY = 0.0f, areaMaxX = 0.0f, areaMaxY = 0.0f;
  bool parallel = false;
  const void* font = nullptr;
  float fontSize = 0.0f;         // the font's own size, which scales its advances
  float fallbackAdvance = 0.0f;
  int advanceCount = 0;
  uint32_t advanceHash = 0;      // of the first advances: a font rebuilt in place
  uint32_t fontGeneration = 0;   // the shared atlas's: a new one may hold new glyphs and sizes
};

struct TrackLabelLayout {
  // Held, so that no later set can be allocated at its address; null when
  // the view has no layout.
  std::shared_ptr<const TrackLabelSet> set;
  TrackLabelLayoutInputs inputs;
  std::vector<float> centres;    // x, y of each label's final box centre
  std::vector<float> textSizes;  // w, h of each label's text
  std::vector<uint8_t> shown;    // each label drawn (1) or hidden (0); empty when none is hidden
  TrackLabelDrawing drawing;     // of this layout, when valid
};

// Bit for bit: a float that merely compares equal (0 and -0) may still lay
// out differently.
bool sameLayoutInputs(const TrackLabelLayoutInputs& a, const TrackLabelLayoutInputs& b);
bool sameLabelSet(const TrackLabelSet& a, const TrackLabelSet& b);
