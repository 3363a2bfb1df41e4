// The fast spreading pass: the same pair pushes in the same order as the
// plain pass, with a uniform grid (hashed cells, kept current as boxes move)
// to skip pairs that cannot overlap. Render thread; scratch is per thread.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "labels/track_label_spread.h"

namespace {

// Below this many labels the plain pass is as fast as building a grid.
constexpr size_t kGridMinCount = 48;
// Centres beyond this, and half sizes beyond kSafeHalf, are not bucketed:
// float rounding there could exceed the query's slack. Such boxes are tested
// against every querier instead.
constexpr double kSafeCoord = 1.0e6;
constexpr double kSafeHalf = 1.0e5;
// Querier windows spanning more cells than this fall back to all later boxes.
constexpr long kMaxQueryCells = 64;

constexpr int kOverflow = -2;      // tested by every querier
constexpr int kNeverOverlaps = -3; // non-finite centre: every overlap test fails

struct GridScratch {
  std::vector<int> head;   // first box of each bucket, -1 when empty
  std::vector<int> next;   // bucket lists, doubly linked so a move is O(1)
  std::vector<int> prev;
  std::vector<int> where;  // bucket of a box, or kOverflow / kNeverOverlaps
  std::vector<unsigned char> wide;  // half sizes beyond the grid's bound
  std::vector<uint32_t> seen;       // query stamp: a box is listed once
  std::vector<int> overflow;
  std::vector<int> candidates;
  std::vector<float> sizes;
  uint32_t stamp = 0;
  uint32_t mask = 0;
  double limitHw = 1.0, limitHh = 1.0;  // every bucketed box's hw, hh are at most these
  double invW = 1.0, invH = 1.0;        // cells are 2 * limit wide and high
};

GridScratch& gridScratch() {
  static thread_local GridScratch scratch;
  return scratch;
}

// The largest half size within twice the median (plus a little): a few big
// labels are kept out of the grid rather than blowing its cells up.
double halfSizeLimit(GridScratch& g, const LabelBox* boxes, int n, bool width) {
  g.sizes.clear();
  for (int j = 0; j < n; ++j) {
    const float v = width ? boxes[j].hw : boxes[j].hh;
    if (std::isfinite(v) && std::fabs(v) <= kSafeHalf) g.sizes.push_back(v);
  }
  if (g.sizes.empty()) return 1.0;
  auto mid = g.sizes.begin() + g.sizes.size() / 2;
  std::nth_element(g.sizes.begin(), mid, g.sizes.end());
  const double cap = 2.0 * std::fabs(static_cast<double>(*mid)) + 4.0;
  double limit = 1.0;
  for (float v : g.sizes) {
    if (v <= cap && v > limit) limit = v;
  }
  return limit;
}

bool fitsGrid(float half, double limit) {
  return std::isfinite(half) && std::fabs(half) <= kSafeHalf && half <= limit;
}

uint32_t cellBucket(const GridScratch& g, long cx, long cy) {
  uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cy) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & g.mask;
}

void unlink(GridScratch& g, int j) {
  const int b = g.where[j];
  if (b < 0) return;
  if (g.prev[j] >= 0) {
    g.next[g.prev[j]] = g.next[j];
  } else {
    g.head[b] = g.next[j];
  }
  if (g.next[j] >= 0) g.prev[g.next[j]] = g.prev[j];
  g.where[j] = -1;
}

void link(GridScratch& g, int j, int b) {
  g.prev[j] = -1;
  g.next[j] = g.head[b];
  if (g.head[b] >= 0) g.prev[g.head[b]] = j;
  g.head[b] = j;
  g.where[j] = b;
}

// Puts box j where its current centre belongs. Overflow boxes stay there
// until the next sweep's rebuild.
void place(GridScratch& g, const LabelBox* boxes, int j) {
  if (g.where[j] == kOverflow || g.where[j] == kNeverOverlaps) return;
  const float cx = boxes[j].left + boxes[j].hw;
  const float cy = boxes[j].top + boxes[j].hh;
  if (!std::isfinite(cx) || !std::isfinite(cy)) {
    unlink(g, j);
    g.where[j] = kNeverOverlaps;
    return;
  }
  if (std::fabs(cx) > kSafeCoord || std::fabs(cy) > kSafeCoord) {
    unlink(g, j);
    g.where[j] = kOverflow;
    g.overflow.push_back(j);
    return;
  }
  const int b = static_cast<int>(cellBucket(g, static_cast<long>(std::floor(cx * g.invW)),
                                            static_cast<long>(std::floor(cy * g.invH))));
  if (b == g.where[j]) return;
  unlink(g, j);
  link(g, j, b);
}

void setUp(GridScratch& g, const LabelBox* boxes, int n) {
  g.limitHw = halfSizeLimit(g, boxes, n, true);
  g.limitHh = halfSizeLimit(g, boxes, n, false);
  g.invW = 1.0 / (2.0 * g.limitHw);
  g.invH = 1.0 / (2.0 * g.limitHh);
  size_t buckets = 64;
  while (buckets < 2 * static_cast<size_t>(n)) buckets *= 2;
  g.mask = static_cast<uint32_t>(buckets - 1);
  g.head.resize(buckets);
  g.next.resize(n);
  g.prev.resize(n);
  g.where.resize(n);
  g.wide.resize(n);
  g.seen.assign(n, 0);
  g.stamp = 0;
  for (int j = 0; j < n; ++j) {
    g.wide[j] = !(fitsGrid(boxes[j].hw, g.limitHw) && fitsGrid(boxes[j].hh, g.limitHh));
  }
}

void rebuild(GridScratch& g, const LabelBox* boxes, int n) {
  std::fill(g.head.begin(), g.head.end(), -1);
  g.overflow.clear();
  for (int j = 0; j < n; ++j) {
    if (g.wide[j]) {
      g.where[j] = kOverflow;
      g.overflow.push_back(j);
    } else {
      g.where[j] = -1;
      place(g, boxes, j);
    }
  }
}

// Lists, in index order, every box after `after` that may overlap box i while
// i's centre stays within (limitHw, limitHh) of (qx, qy). Returns false when
// the grid cannot bound box i's partners.
bool gather(GridScratch& g, const LabelBox* boxes, int i, int after, double& qx, double& qy) {
  g.candidates.clear();
  if (g.wide[i]) return false;
  const float cx = boxes[i].left + boxes[i].hw;
  const float cy = boxes[i].top + boxes[i].hh;
  qx = cx;
  qy = cy;
  if (!std::isfinite(cx) || !std::isfinite(cy)) return true;  // overlaps nothing
  if (std::fabs(cx) > kSafeCoord || std::fabs(cy) > kSafeCoord) return false;
  // partner half size + querier's drift before a new query + rounding slack
  const double rx = static_cast<double>(boxes[i].hw) + 2.0 * g.limitHw + 1.0;
  const double ry = static_cast<double>(boxes[i].hh) + 2.0 * g.limitHh + 1.0;
  if (rx > 0.0 && ry > 0.0) {
    const long x0 = static_cast<long>(std::floor((qx - rx) * g.invW));
    const long x1 = static_cast<long>(std::floor((qx + rx) * g.invW));
    const long y0 = static_cast<long>(std::floor((qy - ry) * g.invH));
    const long y1 = static_cast<long>(std::floor((qy + ry) * g.invH));
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxQueryCells) return false;
    if (++g.stamp == 0) {
      std::fill(g.seen.begin(), g.seen.end(), 0);
      g.stamp = 1;
    }
    for (long y = y0; y <= y1; ++y) {
      for (long x = x0; x <= x1; ++x) {
        for (int e = g.head[cellBucket(g, x, y)]; e >= 0; e = g.next[e]) {
          if (e > after && g.seen[e] != g.stamp) {
            g.seen[e] = g.stamp;
            g.candidates.push_back(e);
          }
        }
      }
    }
  }
  for (int e : g.overflow) {
    if (e > after) g.candidates.push_back(e);
  }
  std::sort(g.candidates.begin(), g.candidates.end());
  return true;
}

bool pushAllAfter(GridScratch& g, LabelBox* boxes, int n, int i, int after) {
  bool moved = false;
  for (int k = after + 1; k < n; ++k) {
    if (spreadPair(boxes[i], boxes[k])) {
      moved = true;
      place(g, boxes, k);
    }
  }
  return moved;
}

}  // namespace

void spreadLabelsGrid(LabelBox* boxes, size_t count) {
  if (count < 2) return;
  if (count > static_cast<size_t>(INT_MAX / 4)) {
    spreadLabelsReference(boxes, count);
    return;
  }
  const int n = static_cast<int>(count);
  GridScratch& g = gridScratch();
  setUp(g, boxes, n);
  for (int sweep = 0; sweep < kSpreadMaxSweeps; ++sweep) {
    rebuild(g, boxes, n);
    bool moved = false;
    for (int i = 0; i + 1 < n; ++i) {
      double qx = 0.0, qy = 0.0;
      if (!gather(g, boxes, i, i, qx, qy)) {
        moved |= pushAllAfter(g, boxes, n, i, i);
        unlink(g, i);
        continue;
      }
      size_t c = 0;
      while (c < g.candidates.size()) {
        const int k = g.candidates[c++];
        if (!spreadPair(boxes[i], boxes[k])) continue;
        moved = true;
        place(g, boxes, k);
        const double nx = boxes[i].left + boxes[i].hw;
        const double ny = boxes[i].top + boxes[i].hh;
        if (std::fabs(nx - qx) > g.limitHw || std::fabs(ny - qy) > g.limitHh) {
          // box i drifted out of the window its candidates were gathered for
          if (!gather(g, boxes, i, k, qx, qy)) {
            moved |= pushAllAfter(g, boxes, n, i, k);
            break;
          }
          c = 0;
        }
      }
      // later queriers only look at boxes after themselves
      unlink(g, i);
    }
    if (!moved) break;
  }
}

void spreadLabelsFast(LabelBox* boxes, size_t count) {
  if (count < kGridMinCount) {
    spreadLabelsReference(boxes, count);
    return;
  }
  spreadLabelsGrid(boxes, count);
}
