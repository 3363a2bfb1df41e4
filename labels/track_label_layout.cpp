// The label layout passes other than spreading: run clipping, avoid pass,
// tether. Render thread (and tests), on a frame's own reference to the set.
#include "labels/track_label_layout.h"

#include <cmath>
#include <cstdint>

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
                    const float* pointY, ImVec2 origin, ImVec2 size, float scale) {
  if (run.begin >= run.end) return;
  const float t = label.angle * kDegToRad;
  const float nx = -std::sin(t), ny = std::cos(t);
  const ImVec2 c = boxCentre(box);
  float nearest = 0.0f, nearestAbs = 0.0f;
  for (size_t p = run.begin; p < run.end; ++p) {
    const ImVec2 q = screenPoint(pointX[p], pointY[p], origin, size);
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

void tetherToAnchor(LabelBox& box, ImVec2 anchor, float scale) {
  const ImVec2 c = boxCentre(box);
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

void keepInsideArea(LabelBox& box, ImVec2 areaMin, ImVec2 areaMax, float angleDeg) {
  float hx = box.hw, hy = box.hh;
  if (angleDeg != 0.0f) {
    const float t = angleDeg * kDegToRad;
    const float cs = std::fabs(std::cos(t)), sn = std::fabs(std::sin(t));
    hx = cs * box.hw + sn * box.hh;
    hy = sn * box.hw + cs * box.hh;
  }
  const ImVec2 c = boxCentre(box);
  // a box wholly outside along either axis shows nothing: it stays
  if (!(c.x + hx > areaMin.x && c.x - hx < areaMax.x && c.y + hy > areaMin.y && c.y - hy < areaMax.y))
    return;
  const float x = insideAlong(c.x, hx, areaMin.x, areaMax.x);
  const float y = insideAlong(c.y, hy, areaMin.y, areaMax.y);
  if (x != c.x) box.left = x - box.hw;
  if (y != c.y) box.top = y - box.hh;
}
