// The per-frame layout passes of the track labels that are not spreading:
// point runs clipped to the stored arrays, screen positions, the avoid pass
// and the tether. Render thread (and tests), on a frame's own reference to
// the set.
#pragma once
#include <cstddef>

#include "imgui.h"
#include "labels/track_label_spread.h"
#include "core/track_label_types.h"

constexpr float kDegToRad = 0.017453292f;
// Distances at 96 DPI; a view draws them times its scale.
constexpr float kLabelPadding = 3.0f;
constexpr float kTrackClearance = 2.0f;
constexpr float kTetherLength = 60.0f;

// A label's points as a half-open index range; always inside the stored
// arrays, whatever firstPoint and pointCount hold.
struct PointRun {
  size_t begin;
  size_t end;
};
PointRun clippedRun(const TrackLabel& label, size_t storedPoints);

// Map fractions (y from the bottom edge) to screen pixels.
inline ImVec2 screenPoint(float fx, float fy, ImVec2 origin, ImVec2 size) {
  return ImVec2(origin.x + fx * size.x, origin.y + (1.0f - fy) * size.y);
}

inline ImVec2 boxCentre(const LabelBox& box) {
  return ImVec2(box.left + box.hw, box.top + box.hh);
}

// Moves one box off the track line through the nearest of its points, to
// hh + 2 pixels (times scale), keeping its side (the side of +n when on the line).
void avoidTrackLine(LabelBox& box, const TrackLabel& label, PointRun run, const float* pointX,
                    const float* pointY, ImVec2 origin, ImVec2 size, float scale);

// Pulls a box whose centre ended farther than 60 pixels (times scale) from
// its anchor back to exactly that, in the same direction.
void tetherToAnchor(LabelBox& box, ImVec2 anchor, float scale);

// The last step: a box that crosses the area's edge (partly inside, partly
// outside) is moved just inside it; one wholly inside or wholly outside
// stays. angleDeg turns the box about its centre (a label parallel to its
// track): its upright bounds are kept inside. A box larger than the area
// is centred on it along that axis.
void keepInsideArea(LabelBox& box, ImVec2 areaMin, ImVec2 areaMax, float angleDeg);
