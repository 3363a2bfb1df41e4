// The fast spreading pass: the same pair pushes in the same order as the
// plain pass, with a uniform grid (hashed cells, kept current as boxes move)
// to skip pairs that cannot overlap. Render thread only: its scratch is
// process-wide and reused.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "labels/track_label_spread.h"

namespace {

// Below this many labels the plain pass is faster than the grid, most of all
// in piles of labels on a few anchors (measured with bench_labels).
constexpr size_t kGridMinCount = 400;
// Centres beyond this, and half sizes beyond kSafeHalf, are not bucketed:
// float rounding there could exceed the query's slack. Such boxes are tested
// against every querier instead.
constexpr double kSafeCoord = 1.0e6;
constexpr double kSafeHalf = 1.0e5;
// Querier windows spanning more cells than this fall back to all later boxes.
constexpr long kMaxQueryCells = 64;

// Cells are 2 largest half widths wide and 4 largest half heights high.
// A querier may drift a quarter half width sideways or two half heights up or
// down before its candidates are gathered again: pushes between wide labels
// are mostly vertical. (Chosen by measuring dense sets.)
constexpr double kCellFactorX = 2.0;
constexpr double kCellFactorY = 4.0;
constexpr double kDriftFactorX = 0.25;
constexpr double kDriftFactorY = 2.0;

constexpr int kOverflow = -2;      // tested by every querier
constexpr int kNeverOverlaps = -3; // non-finite centre: every overlap test fails

struct GridScratch {
  std::vector<int> head;   // first box of each bucket, -1 when empty
  std::vector<int> next;   // bucket lists, doubly linked so a move is O(1)
  std::vector<int> prev;
  std::vector<int> where;  // bucket of a box, or kOverflow / kNeverOverlaps
  std::vector<unsigned char> wide;  // half sizes beyond the grid's bound
  std::vector<uint64_t> bits;       // candidate set, one bit per box, taken in index order
  int lo = INT_MAX, hi = -1;        // words of bits that may be non-zero
  std::vector<int> pushSweep;       // last sweep that pushed a box, -1 for none
  std::vector<int> bucketPushSweep; // last sweep that pushed a box into a bucket
  std::vector<int> overflow;
  std::vector<float> sizes;
  uint32_t mask = 0;
  double limitHw = 1.0, limitHh = 1.0;  // every bucketed box's hw, hh are at most these
  double invW = 1.0, invH = 1.0;        // 1 / cell width and height
  double driftW = 1.0, driftH = 1.0;    // querier moves this far before a new query
};

GridScratch& gridScratch() {
  static GridScratch scratch;  // render thread only, like the label scratch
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

// floor(v * inv) without a library call: every value met here is far above
// -kCellBias once the bias is added (centres within kSafeCoord, cells >= 2 px).
constexpr double kCellBias = 4194304.0;
inline long cellOf(double v, double inv) {
  return static_cast<long>(v * inv + kCellBias) - static_cast<long>(kCellBias);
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
  const int b = static_cast<int>(cellBucket(g, cellOf(cx, g.invW),
                                            cellOf(cy, g.invH)));
  if (b == g.where[j]) return;
  unlink(g, j);
  link(g, j, b);
}

void setUp(GridScratch& g, const LabelBox* boxes, int n) {
  g.limitHw = halfSizeLimit(g, boxes, n, true);
  g.limitHh = halfSizeLimit(g, boxes, n, false);
  g.invW = 1.0 / (kCellFactorX * g.limitHw);
  g.invH = 1.0 / (kCellFactorY * g.limitHh);
  g.driftW = kDriftFactorX * g.limitHw;
  g.driftH = kDriftFactorY * g.limitHh;
  size_t buckets = 64;
  while (buckets < 2 * static_cast<size_t>(n)) buckets *= 2;
  g.mask = static_cast<uint32_t>(buckets - 1);
  g.head.resize(buckets);
  g.bucketPushSweep.assign(buckets, -1);
  g.next.resize(n);
  g.prev.resize(n);
  g.where.resize(n);
  g.wide.resize(n);
  g.bits.assign((static_cast<size_t>(n) + 63) / 64, 0);
  g.lo = INT_MAX;
  g.hi = -1;
  g.pushSweep.assign(n, -1);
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

void addCandidate(GridScratch& g, int e) {
  const int w = e >> 6;
  g.bits[static_cast<size_t>(w)] |= uint64_t{1} << (e & 63);
  if (w < g.lo) g.lo = w;
  if (w > g.hi) g.hi = w;
}

// The lowest candidate left, removed from the set; -1 when none is left.
int popCandidate(GridScratch& g) {
  while (g.lo <= g.hi) {
    uint64_t& word = g.bits[static_cast<size_t>(g.lo)];
    if (word != 0) {
      const int bit = __builtin_ctzll(word);
      word &= word - 1;
      return g.lo * 64 + bit;
    }
    ++g.lo;
  }
  return -1;
}

void clearCandidates(GridScratch& g) {
  for (int w = g.lo; w <= g.hi; ++w) g.bits[static_cast<size_t>(w)] = 0;
  g.lo = INT_MAX;
  g.hi = -1;
}

// Collects every box after `after` that may overlap box i while i's centre
// stays within the drift margin of (qx, qy). Returns false when the grid
// cannot bound box i's partners.
bool gather(GridScratch& g, const LabelBox* boxes, int i, int after, double& qx, double& qy) {
  clearCandidates(g);
  if (g.wide[i]) return false;
  const float cx = boxes[i].left + boxes[i].hw;
  const float cy = boxes[i].top + boxes[i].hh;
  qx = cx;
  qy = cy;
  if (!std::isfinite(cx) || !std::isfinite(cy)) return true;  // overlaps nothing
  if (std::fabs(cx) > kSafeCoord || std::fabs(cy) > kSafeCoord) return false;
  // partner half size + querier's drift before a new query + rounding slack
  const double rx = static_cast<double>(boxes[i].hw) + g.limitHw + g.driftW + 1.0;
  const double ry = static_cast<double>(boxes[i].hh) + g.limitHh + g.driftH + 1.0;
  if (rx > 0.0 && ry > 0.0) {
    // per partner: its own half sizes instead of the largest
    const float px = boxes[i].hw + static_cast<float>(g.driftW) + 1.0f;
    const float py = boxes[i].hh + static_cast<float>(g.driftH) + 1.0f;
    const long x0 = cellOf((qx - rx), g.invW);
    const long x1 = cellOf((qx + rx), g.invW);
    const long y0 = cellOf((qy - ry), g.invH);
    const long y1 = cellOf((qy + ry), g.invH);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxQueryCells) return false;
    uint64_t* bits = g.bits.data();
    int lo = g.lo, hi = g.hi;
    for (long y = y0; y <= y1; ++y) {
      for (long x = x0; x <= x1; ++x) {
        for (int e = g.head[cellBucket(g, x, y)]; e >= 0; e = g.next[e]) {
          // branch-free: which entries pass is unpredictable
          const LabelBox& b = boxes[e];
          const bool hit = (e > after) & (std::fabs(b.left + b.hw - cx) < px + b.hw) &
                           (std::fabs(b.top + b.hh - cy) < py + b.hh);
          const int w = e >> 6;
          bits[w] |= static_cast<uint64_t>(hit) << (e & 63);
          lo = (hit && w < lo) ? w : lo;
          hi = (hit && w > hi) ? w : hi;
        }
      }
    }
    g.lo = lo;
    g.hi = hi;
  }
  for (int e : g.overflow) {
    if (e > after) addCandidate(g, e);
  }
  return true;
}

// Whether a box pushed since the previous sweep began may sit where a box
// centred at (cx, cy) with half sizes (hw, hh) could overlap it: any stamped
// bucket in reach (hash collisions only add false alarms).
bool recentPushNear(const GridScratch& g, const LabelBox& box, int sweep) {
  const double cx = box.left + box.hw;
  const double cy = box.top + box.hh;
  const double rx = static_cast<double>(box.hw) + g.limitHw + 1.0;
  const double ry = static_cast<double>(box.hh) + g.limitHh + 1.0;
  if (!(rx > 0.0 && ry > 0.0)) return false;
  const long x0 = cellOf((cx - rx), g.invW);
  const long x1 = cellOf((cx + rx), g.invW);
  const long y0 = cellOf((cy - ry), g.invH);
  const long y1 = cellOf((cy + ry), g.invH);
  for (long y = y0; y <= y1; ++y) {
    for (long x = x0; x <= x1; ++x) {
      if (g.bucketPushSweep[cellBucket(g, x, y)] >= sweep - 1) return true;
    }
  }
  return false;
}

// Overflow boxes pushed since the previous sweep began: the only partners a
// resting, unmarked querier can still overlap.
void gatherRecentOverflow(GridScratch& g, int i, int sweep) {
  clearCandidates(g);
  for (int e : g.overflow) {
    if (e > i && g.pushSweep[e] >= sweep - 1) addCandidate(g, e);
  }
}

void notePush(GridScratch& g, const LabelBox* boxes, int i, int k, int sweep) {
  g.pushSweep[i] = sweep;
  g.pushSweep[k] = sweep;
  place(g, boxes, k);
  if (g.where[k] >= 0) g.bucketPushSweep[g.where[k]] = sweep;
}

// After its own turn a box is no one's partner for the rest of the sweep:
// out of the grid it lengthens no bucket. Its new bucket still records that
// it was pushed, for the next sweep's resting queriers.
void retire(GridScratch& g, const LabelBox* boxes, int i, int sweep) {
  if (g.pushSweep[i] == sweep) {
    place(g, boxes, i);
    if (g.where[i] >= 0) g.bucketPushSweep[g.where[i]] = sweep;
  }
  unlink(g, i);
}

bool pushAllAfter(GridScratch& g, LabelBox* boxes, int n, int i, int after, int sweep) {
  bool moved = false;
  for (int k = after + 1; k < n; ++k) {
    if (spreadPair(boxes[i], boxes[k])) {
      moved = true;
      notePush(g, boxes, i, k, sweep);
    }
  }
  return moved;
}

}  // namespace

// A pair that did not overlap when last tested, with neither box pushed
// since, does not overlap now. So after the first sweep a querier that has
// not been pushed since the previous sweep began, and that no recently pushed
// box has come near (markAround), has nothing to test.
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
      bool full = sweep == 0 || g.pushSweep[i] >= sweep - 1 || g.where[i] < 0 ||
                  recentPushNear(g, boxes[i], sweep);
      double qx = 0.0, qy = 0.0;
      if (!full) {
        gatherRecentOverflow(g, i, sweep);
      } else if (!gather(g, boxes, i, i, qx, qy)) {
        moved |= pushAllAfter(g, boxes, n, i, i, sweep);
        retire(g, boxes, i, sweep);
        continue;
      }
      for (int k = popCandidate(g); k >= 0; k = popCandidate(g)) {
        if (!spreadPair(boxes[i], boxes[k])) continue;
        moved = true;
        notePush(g, boxes, i, k, sweep);
        const double nx = boxes[i].left + boxes[i].hw;
        const double ny = boxes[i].top + boxes[i].hh;
        if (!full || std::fabs(nx - qx) > g.driftW || std::fabs(ny - qy) > g.driftH) {
          // box i moved out of what its candidates were gathered for
          full = true;
          if (!gather(g, boxes, i, k, qx, qy)) {
            moved |= pushAllAfter(g, boxes, n, i, k, sweep);
            break;
          }
        }
      }
      retire(g, boxes, i, sweep);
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
