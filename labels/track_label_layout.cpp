// The label layout and its passes other than spreading: run clipping, avoid
// pass, tether, keeping inside the area, and the hiding step's inputs.
// Render thread (and tests), on a frame's own reference to the set.
#include "labels/track_label_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "labels/track_label_hide.h"

bool drawsText(const TrackLabel& label, float fontSizeMax, float scale) {
  const float size = labelFontSize(label, fontSizeMax, scale);
  return size > 0.0f && size <= FLT_MAX && label.name[0] != '\0';
}

PointRun clippedRun(const TrackLabel& label, size_t storedPoints) {
  // 64-bit sum: firstPoint + pointCount may overflow 32 bits in a broken set
  const int64_t first = label.firstPoint;
  const int64_t last = first + static_cast<int64_t>(label.pointCount);
  const int64_t stored = static_cast<int64_t>(storedPoints);
  const int64_t begin = first < 0 ? 0 : (first > stored ? stored : first);
  int64_t end = last < 0 ? 0 : (last > stored ? stored : last);
  if (end < begin) end = begin;
  return PointRun{static_cast<size_t>(begin), static_cast<size_t>(end)};
}

void avoidTrackLine(LabelBox& box, const TrackLabel& label, PointRun run, const float* pointX,
                    const float* pointY, LabelPoint origin, LabelPoint size, float scale) {
  if (run.begin >= run.end) return;
  const float t = label.angle * kDegToRad;
  const float nx = -std::sin(t), ny = std::cos(t);
  const LabelPoint c = boxCentre(box);
  float nearest = 0.0f, nearestAbs = 0.0f;
  for (size_t p = run.begin; p < run.end; ++p) {
    const LabelPoint q = screenPoint(pointX[p], pointY[p], origin, size);
    const float d = (c.x - q.x) * nx + (c.y - q.y) * ny;
    if (p == run.begin || std::fabs(d) < nearestAbs) {
      nearest = d;
      nearestAbs = std::fabs(d);
    }
  }
  const float clearance = box.hh + kTrackClearance * scale;
  if (clearance > nearestAbs) {
    const float s = nearest >= 0.0f ? 1.0f : -1.0f;
    const float move = (clearance - nearestAbs) * s;
    box.left += move * nx;
    box.top += move * ny;
  }
}

void tetherToAnchor(LabelBox& box, LabelPoint anchor, float scale) {
  const LabelPoint c = boxCentre(box);
  const float vx = c.x - anchor.x, vy = c.y - anchor.y;
  const float len2 = vx * vx + vy * vy;
  const float tether = kTetherLength * scale;
  if (len2 > tether * tether) {
    // hypot only where the squared length overflowed
    const float len = std::isinf(len2) ? std::hypot(vx, vy) : std::sqrt(len2);
    const float f = tether / len;
    box.left = anchor.x + vx * f - box.hw;
    box.top = anchor.y + vy * f - box.hh;
  }
}

namespace {

// The centre coordinate along one axis that keeps [c - half, c + half]
// inside [lo, hi], or c itself when it already is or lies wholly outside.
float insideAlong(float c, float half, float lo, float hi) {
  const float min = c - half, max = c + half;
  if (!(max > lo && min < hi)) return c;  // wholly outside: clipped away
  if (2.0f * half >= hi - lo) return (lo + hi) * 0.5f;
  if (min < lo) return lo + half;
  if (max > hi) return hi - half;
  return c;
}

}  // namespace

void keepInsideArea(LabelBox& box, LabelPoint areaMin, LabelPoint areaMax, float angleDeg) {
  float hx = box.hw, hy = box.hh;
  if (angleDeg != 0.0f) {
    const float t = angleDeg * kDegToRad;
    const float cs = std::fabs(std::cos(t)), sn = std::fabs(std::sin(t));
    hx = cs * box.hw + sn * box.hh;
    hy = sn * box.hw + cs * box.hh;
  }
  const LabelPoint c = boxCentre(box);
  // a box wholly outside along either axis shows nothing: it stays
  if (!(c.x + hx > areaMin.x && c.x - hx < areaMax.x && c.y + hy > areaMin.y && c.y - hy < areaMax.y))
    return;
  const float x = insideAlong(c.x, hx, areaMin.x, areaMax.x);
  const float y = insideAlong(c.y, hy, areaMin.y, areaMax.y);
  if (x != c.x) box.left = x - box.hw;
  if (y != c.y) box.top = y - box.hh;
}

namespace {

// Reused every layout: once the label count is stable none allocates. Only
// the render thread lays labels out, so one process-wide set serves all
// views (a thread_local's destructor would run on the engine's thread,
// possibly after the library is gone).
struct LayoutScratch {
  std::vector<LabelBox> boxes;
  std::vector<LabelPoint> anchors;
  std::vector<LabelTextBox> texts;  // for hiding overlapping labels
  std::vector<uint8_t> hasText;
  std::vector<float> scales;
};

LayoutScratch& layoutScratch() {
  static LayoutScratch scratch;
  return scratch;
}

// After the passes: which labels' texts stay clear of the larger or earlier
// ones, their boxes turned as their texts are.
void leaveOutOverlaps(const std::vector<TrackLabel>& labels, const TrackLabelLayoutInputs& in,
                      TrackLabelPlacement& out) {
  const size_t n = labels.size();
  LayoutScratch& s = layoutScratch();
  s.texts.resize(n);
  s.hasText.resize(n);
  s.scales.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    float cs = 1.0f, sn = 0.0f;
    if (in.parallel) {
      const float a = label.angle * kDegToRad;
      cs = std::cos(a);
      sn = std::sin(a);
    }
    s.texts[i] = {out.centres[2 * i], out.centres[2 * i + 1], out.textSizes[2 * i] / 2.0f,
                  out.textSizes[2 * i + 1] / 2.0f, cs, sn};
    s.hasText[i] = drawsText(label, in.fontSizeMax, in.scale);
    s.scales[i] = label.scale;
  }
  out.shown.resize(n);
  hideOverlappingLabels(s.texts.data(), s.hasText.data(), s.scales.data(), n, in.originX, in.originY,
                        in.originX + in.width, in.originY + in.height, out.shown.data());
}

}  // namespace

void placeTrackLabels(const TrackLabelSet& set, const float* textSizes, const TrackLabelLayoutInputs& in,
                      SpreadPass pass, uint64_t workCap, TrackLabelPlacement& out) {
  const std::vector<TrackLabel>& labels = set.labels;
  const size_t n = labels.size();
  const size_t storedPoints = std::min(set.pointX.size(), set.pointY.size());
  const LabelPoint origin{in.originX, in.originY}, size{in.width, in.height};
  LayoutScratch& s = layoutScratch();
  s.boxes.resize(n);
  s.anchors.resize(n);
  out.textSizes.assign(textSizes, textSizes + 2 * n);
  out.centres.resize(2 * n);
  const float padding = kLabelPadding * in.scale;

  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    s.anchors[i] = screenPoint(label.x, label.y, origin, size);
    LabelBox& box = s.boxes[i];
    box.hw = textSizes[2 * i] / 2.0f + padding;
    box.hh = textSizes[2 * i + 1] / 2.0f + padding;
    box.left = s.anchors[i].x - box.hw;
    box.top = s.anchors[i].y - box.hh;
  }

  if (in.spread) {
    if (pass == SpreadPass::Fast) {
      spreadLabelsFast(s.boxes.data(), n, workCap);
    } else {
      spreadLabelsReference(s.boxes.data(), n);
    }
  }

  if (in.avoid) {
    for (size_t i = 0; i < n; ++i) {
      avoidTrackLine(s.boxes[i], labels[i], clippedRun(labels[i], storedPoints), set.pointX.data(),
                     set.pointY.data(), origin, size, in.scale);
    }
  }

  for (size_t i = 0; i < n; ++i) {
    tetherToAnchor(s.boxes[i], s.anchors[i], in.scale);
    if (in.hasArea) {
      keepInsideArea(s.boxes[i], LabelPoint{in.areaMinX, in.areaMinY}, LabelPoint{in.areaMaxX, in.areaMaxY},
                     in.parallel ? labels[i].angle : 0.0f);
    }
    const LabelPoint c = boxCentre(s.boxes[i]);
    out.centres[2 * i] = c.x;
    out.centres[2 * i + 1] = c.y;
  }

  out.shown.clear();
  if (in.hideOverlaps) leaveOutOverlaps(labels, in, out);
}
