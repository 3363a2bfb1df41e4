// Pushes overlapping track label boxes apart: the plain all-pairs pass and a
// grid-accelerated pass that gives bit-identical positions. Render thread.
#pragma once
#include <cmath>
#include <cstddef>

// A label's padded box. Moving passes change left and top only.
struct LabelBox {
  float left;
  float top;
  float hw;  // half width: text width / 2 + 3
  float hh;  // half height: text height / 2 + 3
};

constexpr int kSpreadMaxSweeps = 40;
constexpr float kSpreadShare = 0.55f;

// One pair test of a sweep; both passes run exactly this, so that their
// arithmetic cannot drift apart. Returns whether the boxes overlapped (and
// were pushed apart along the axis of the smaller overlap).
inline bool spreadPair(LabelBox& a, LabelBox& b) {
  const float aX = a.left + a.hw, aY = a.top + a.hh;
  const float bX = b.left + b.hw, bY = b.top + b.hh;
  const float ox = a.hw + b.hw - std::fabs(aX - bX);
  const float oy = a.hh + b.hh - std::fabs(aY - bY);
  if (!(ox > 0.0f) || !(oy > 0.0f)) return false;
  if (ox < oy) {
    const float s = bX > aX ? -1.0f : 1.0f;
    const float d = kSpreadShare * ox * s;
    a.left += d;
    b.left -= d;
  } else {
    const float s = bY > aY ? -1.0f : 1.0f;
    const float d = kSpreadShare * oy * s;
    a.top += d;
    b.top -= d;
  }
  return true;
}

// Every pair (i < k) in every sweep, at most 40 sweeps, until a sweep moves
// nothing. Kept as the definition the fast pass is checked against.
void spreadLabelsReference(LabelBox* boxes, size_t count);

// Same result as spreadLabelsReference, bit for bit, on every input; tests
// only pairs that a uniform grid says may overlap. Small sets take the plain
// pass, which is faster there. Its scratch is process-wide and reused, so a
// stable label count allocates nothing; one thread at a time (the render
// thread).
void spreadLabelsFast(LabelBox* boxes, size_t count);
// The grid pass at any count (tests drive it on small sets too).
void spreadLabelsGrid(LabelBox* boxes, size_t count);
