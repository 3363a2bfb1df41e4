// The per-frame track label layout: from each label's text size (measured
// by the caller in the font it is drawn with) to its final centre, through
// spreading, avoiding track lines, the tether, keeping inside the view's
// area and, with hiding on, the labels left out; and its passes on their
// own. Free of the UI library: screen pixels as plain floats. Render thread
// (and tests), on a frame's own reference to the set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/track_label_types.h"
#include "labels/track_label_spread.h"

constexpr float kDegToRad = 0.017453292f;
// Distances at 96 DPI; a view draws them times its scale.
constexpr float kLabelPadding = 3.0f;
constexpr float kTrackClearance = 2.0f;
constexpr float kTetherLength = 60.0f;

// A point or an extent in screen pixels.
struct LabelPoint {
  float x, y;
};

// A label's points as a half-open index range; always inside the stored
// arrays, whatever firstPoint and pointCount hold.
struct PointRun {
  size_t begin;
  size_t end;
};
PointRun clippedRun(const TrackLabel& label, size_t storedPoints);

// Map fractions (y from the bottom edge) to screen pixels.
inline LabelPoint screenPoint(float fx, float fy, LabelPoint origin, LabelPoint size) {
  return LabelPoint{origin.x + fx * size.x, origin.y + (1.0f - fy) * size.y};
}

inline LabelPoint boxCentre(const LabelBox& box) {
  return LabelPoint{box.left + box.hw, box.top + box.hh};
}

// Names are NUL-terminated by construction; the bound keeps a broken record
// from being read past its 64 bytes.
inline const char* nameEnd(const TrackLabel& label) {
  return label.name + strnlen(label.name, sizeof(label.name));
}

// A label's font size in pixels: the style's largest times its scale and
// the view's.
inline float labelFontSize(const TrackLabel& label, float fontSizeMax, float scale) {
  return fontSizeMax * label.scale * scale;
}

// A size of 0 or less, which the UI library would draw at its default size
// (0) or mirrored, or one that is not finite, draws no text; nor does an
// empty name.
bool drawsText(const TrackLabel& label, float fontSizeMax, float scale);

// Moves one box off the track line through the nearest of its points, to
// hh + 2 pixels (times scale), keeping its side (the side of +n when on the line).
void avoidTrackLine(LabelBox& box, const TrackLabel& label, PointRun run, const float* pointX,
                    const float* pointY, LabelPoint origin, LabelPoint size, float scale);

// Pulls a box whose centre ended farther than 60 pixels (times scale) from
// its anchor back to exactly that, in the same direction.
void tetherToAnchor(LabelBox& box, LabelPoint anchor, float scale);

// The last step: a box that crosses the area's edge (partly inside, partly
// outside) is moved just inside it; one wholly inside or wholly outside
// stays. angleDeg turns the box about its centre (a label parallel to its
// track): its upright bounds are kept inside. A box larger than the area
// is centred on it along that axis.
void keepInsideArea(LabelBox& box, LabelPoint areaMin, LabelPoint areaMax, float angleDeg);

// What a layout reads besides the label set and its text sizes: the map
// rectangle, the view's scale and area, and the style fields of the
// measuring and moving passes; and what the caller measured the texts with
// (the font's metrics), which the layout does not read but a view's saved
// layout is kept by (labels/track_label_reuse.h).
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

// Where a layout put the labels, in label order.
struct TrackLabelPlacement {
  std::vector<float> centres;    // x, y of each label's final box centre
  std::vector<float> textSizes;  // w, h of each label's text
  std::vector<uint8_t> shown;    // each label drawn (1) or hidden (0); empty when none is hidden
};

// Either spreading pass: the frames use the fast one with kSpreadWorkCap;
// the plain one stays for tests and the benchmark, which compare the two.
// The plain pass has no cap.
enum class SpreadPass { Reference, Fast };

// Lays out the set: textSizes holds w, h of each label's text (2 floats a
// label, not out's own storage). Fills out's centres and text sizes, and
// with hiding on its shown flags (cleared otherwise). Its scratch is
// process-wide and reused, so a stable label count allocates nothing; one
// thread at a time (the render thread).
void placeTrackLabels(const TrackLabelSet& set, const float* textSizes, const TrackLabelLayoutInputs& in,
                      SpreadPass pass, uint64_t workCap, TrackLabelPlacement& out);
