// The fast spreading pass for small sets, a plain scan that tests sixteen later
// boxes at a time and stops at the first that overlaps, and the choice
// between the plain pass, the scan and the banded pass. Render thread only:
// the scratch is process-wide and reused.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "labels/track_label_spread.h"

namespace {

// Below this many labels the plain pass itself is as fast as the scan, whose
// copying and whole groups do not pay (measured on piles of 25): its 40
// sweeps cost at most 80 000 pair tests.
constexpr size_t kScanMinCount = 64;
// Below this many labels the scan is faster than the banded pass (measured
// on dense and sparse sets): its 40 sweeps cost at most 800 000 pair tests
// there, a fraction of a millisecond.
constexpr size_t kBandedMinCount = 200;
// The scan's pair tests cost about an eighth of a banded pass's (measured at
// 200 labels), which is how they count against the work cap.
constexpr uint64_t kScanTestsPerUnit = 8;
constexpr size_t kScanPadding = 32;

// Structure of arrays, padded with boxes that overlap nothing (NaN centres)
// so that the scan reads whole groups of sixteen past the last box.
struct ScanScratch {
  std::vector<float> left, top, hw, hh, x, y;
};

ScanScratch& scanScratch() {
  static ScanScratch s;
  return s;
}

// Which of boxes k to k + 3 overlap box i (centre qx, qy, half sizes qw, qh),
// one bit each, by spreadPair's test.
inline int overlapMask(__m128 qx, __m128 qy, __m128 qw, __m128 qh, const float* x, const float* y,
                       const float* hw, const float* hh, size_t k) {
  const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 ox = _mm_sub_ps(_mm_add_ps(qw, _mm_loadu_ps(hw + k)),
                               _mm_and_ps(magnitudeMask, _mm_sub_ps(qx, _mm_loadu_ps(x + k))));
  const __m128 oy = _mm_sub_ps(_mm_add_ps(qh, _mm_loadu_ps(hh + k)),
                               _mm_and_ps(magnitudeMask, _mm_sub_ps(qy, _mm_loadu_ps(y + k))));
  const __m128 zero = _mm_setzero_ps();
  return _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(ox, zero), _mm_cmpgt_ps(oy, zero)));
}

}  // namespace

bool spreadLabelsScan(LabelBox* boxes, size_t count, uint64_t workCap) {
  if (count < 2) return true;
  ScanScratch& s = scanScratch();
  const size_t padded = count + kScanPadding;
  s.left.resize(count);
  s.top.resize(count);
  s.hw.assign(padded, 0.0f);
  s.hh.assign(padded, 0.0f);
  s.x.assign(padded, NAN);
  s.y.assign(padded, NAN);
  for (size_t j = 0; j < count; ++j) {
    s.left[j] = boxes[j].left;
    s.top[j] = boxes[j].top;
    s.hw[j] = boxes[j].hw;
    s.hh[j] = boxes[j].hh;
    s.x[j] = boxes[j].left + boxes[j].hw;
    s.y[j] = boxes[j].top + boxes[j].hh;
  }
  float *left = s.left.data(), *top = s.top.data(), *x = s.x.data(), *y = s.y.data();
  const float *hw = s.hw.data(), *hh = s.hh.data();

  uint64_t work = 0;
  bool finished = true;
  for (int sweep = 0; sweep < kSpreadMaxSweeps && finished; ++sweep) {
    bool moved = false;
    for (size_t i = 0; i + 1 < count; ++i) {
      if (work / kScanTestsPerUnit > workCap) {
        finished = false;
        break;
      }
      work += count - i - 1;
      const __m128 qw = _mm_set1_ps(hw[i]), qh = _mm_set1_ps(hh[i]);
      __m128 qx = _mm_set1_ps(x[i]), qy = _mm_set1_ps(y[i]);
      size_t k = i + 1;
      while (k < count) {
        // the first later box that overlaps box i where it is now, sixteen
        // boxes to a branch
        int hits = 0;
        for (;; k += 16) {
          hits = overlapMask(qx, qy, qw, qh, x, y, hw, hh, k) |
                 overlapMask(qx, qy, qw, qh, x, y, hw, hh, k + 4) << 4 |
                 overlapMask(qx, qy, qw, qh, x, y, hw, hh, k + 8) << 8 |
                 overlapMask(qx, qy, qw, qh, x, y, hw, hh, k + 12) << 12;
          if (hits != 0 || k + 16 >= count) break;
        }
        if (hits == 0) break;
        k += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        if (k >= count) break;
        // spreadPair on the cached centres
        const float ax = x[i], ay = y[i], bx = x[k], by = y[k];
        const float ox = hw[i] + hw[k] - std::fabs(ax - bx);
        const float oy = hh[i] + hh[k] - std::fabs(ay - by);
        if (ox < oy) {
          const float d = kSpreadShare * ox * (bx > ax ? -1.0f : 1.0f);
          left[i] += d;
          left[k] -= d;
          x[i] = left[i] + hw[i];
          x[k] = left[k] + hw[k];
          qx = _mm_set1_ps(x[i]);
        } else {
          const float d = kSpreadShare * oy * (by > ay ? -1.0f : 1.0f);
          top[i] += d;
          top[k] -= d;
          y[i] = top[i] + hh[i];
          y[k] = top[k] + hh[k];
          qy = _mm_set1_ps(y[i]);
        }
        moved = true;
        ++k;
      }
    }
    if (!moved) break;
  }
  for (size_t j = 0; j < count; ++j) {
    boxes[j].left = left[j];
    boxes[j].top = top[j];
  }
  return finished;
}

bool spreadLabelsFast(LabelBox* boxes, size_t count, uint64_t workCap) {
  if (count < kScanMinCount) {
    spreadLabelsReference(boxes, count);
    return true;
  }
  if (count < kBandedMinCount) return spreadLabelsScan(boxes, count, workCap);
  return spreadLabelsBanded(boxes, count, workCap);
}
