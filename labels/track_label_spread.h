// Pushes overlapping track label boxes apart: the plain all-pairs pass, and a
// fast pass that gives bit-identical positions. Render thread.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

// A label's padded box. Moving passes change left and top only.
struct LabelBox {
  float left;
  float top;
  float hw;  // half width: text width / 2 + the padding (3 px times the view's scale)
  float hh;  // half height: text height / 2 + the padding
};

constexpr int kSpreadMaxSweeps = 40;
constexpr float kSpreadShare = 0.55f;

// Most work the fast pass does in one frame, in units of about one banded
// pair test: each candidate pair the banded pass tests counts one, and so
// does each 64-box word of candidate bits it gathers or files; the scan's
// pair tests, sixteen to a branch, count an eighth each. Past the cap a
// frame's spreading stops after the box whose turn crosses it, and the
// labels are drawn where they are. The cap keeps a frame's spreading to a
// few milliseconds (bench_labels prints what it costs per set); sets below
// 200 labels stay below it, large piled sets reach it.
constexpr uint64_t kSpreadWorkCap = 500000;

// One pair test of a sweep; the plain pass runs exactly this, and the fast
// pass the same arithmetic, so that their results cannot drift apart.
// Returns whether the boxes overlapped (and were pushed apart along the axis
// of the smaller overlap).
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

// The same result as spreadLabelsReference, bit for bit, on every input whose
// work stays within workCap; past the cap it stops after the current box's
// turn, leaving every box where that turn left it. Returns false when it
// stopped at the cap. The smallest sets take the plain pass itself, small
// ones a vectorised plain scan, larger ones the banded pass. Its scratch is
// process-wide and reused, so a stable label count allocates nothing; one
// thread at a time (the render thread).
bool spreadLabelsFast(LabelBox* boxes, size_t count, uint64_t workCap = kSpreadWorkCap);

// The two halves of the fast pass at any count (tests drive both on every
// shape of set).
bool spreadLabelsScan(LabelBox* boxes, size_t count, uint64_t workCap);
bool spreadLabelsBanded(LabelBox* boxes, size_t count, uint64_t workCap);
