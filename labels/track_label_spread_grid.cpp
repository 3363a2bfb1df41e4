// The fast spreading pass: the same pair pushes in the same order as the
// plain pass, with a dense grid of box centres (kept current as boxes move)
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
constexpr size_t kGridMinCount = 300;
// Centres beyond this, and half sizes beyond kSafeHalf, are not bucketed:
// float rounding there could exceed the query's 1 px slack. Such boxes are
// tested by every querier instead.
constexpr float kSafeCoord = 1.0e6f;
constexpr float kSafeHalf = 1.0e5f;
// Cell size in largest half sizes, and how far (in largest half widths) a
// querier may drift sideways during its turn before its candidates are
// gathered again. Pushes between wide labels are mostly vertical, and
// vertical drift only takes in more rows. (Measured on dense sets.)
constexpr float kCellFactorX = 2.0f;
constexpr float kCellFactorY = 3.0f;
constexpr float kDriftFactorX = 0.1f;
// Cells at most per box: beyond it cells grow (a widely scattered set).
constexpr size_t kCellsPerBox = 4;

// Where a box is, besides a cell index.
constexpr int kOverflow = -1;  // in the overflow list: tested by every querier
constexpr int kNowhere = -2;   // non-finite centre: every overlap test fails
constexpr int kRetired = -3;   // had its turn: no later querier's partner

struct SpreadGrid {
  std::vector<int> head;  // first box of each cell, -1 when empty
  std::vector<int> next;  // cell lists, doubly linked so a move is O(1)
  std::vector<int> prev;
  std::vector<int> where;           // cell of a box, or one of the states above
  std::vector<unsigned char> wide;  // half sizes beyond the grid's bound
  std::vector<int> overflow;
  std::vector<uint64_t> bits;       // candidates of the current querier, one bit per box
  int lo = INT_MAX, hi = -1;        // words of bits that may be non-zero
  std::vector<float> sizes;
  int cols = 1, rows = 1;
  float originX = 0.0f, originY = 0.0f;
  float invW = 1.0f, invH = 1.0f;        // 1 / cell width and height
  float limitHw = 1.0f, limitHh = 1.0f;  // every bucketed box's hw, hh are at most these
  float driftW = 1.0f;                   // querier moves this far sideways before a new gather
};

// The current querier's reach: partners are those filed in rows r0..r1 and
// columns c0..c1 whose centre lies within px + their half width of qx.
struct Query {
  float qx = 0.0f;
  float px = 0.0f;
  int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  bool empty = true;  // no filed box can overlap the querier
};

SpreadGrid& spreadGrid() {
  static SpreadGrid grid;  // render thread only, like the label scratch
  return grid;
}

// The largest half size within twice the median (plus a little): a few big
// labels are kept out of the grid rather than blowing its cells up.
float halfSizeLimit(SpreadGrid& g, const LabelBox* boxes, int n, bool width) {
  g.sizes.clear();
  for (int j = 0; j < n; ++j) {
    const float v = width ? boxes[j].hw : boxes[j].hh;
    if (std::isfinite(v) && std::fabs(v) <= kSafeHalf) g.sizes.push_back(v);
  }
  if (g.sizes.empty()) return 1.0f;
  auto mid = g.sizes.begin() + g.sizes.size() / 2;
  std::nth_element(g.sizes.begin(), mid, g.sizes.end());
  const float cap = 2.0f * std::fabs(*mid) + 4.0f;
  float limit = 1.0f;
  for (float v : g.sizes) {
    if (v <= cap && v > limit) limit = v;
  }
  return limit;
}

bool fitsGrid(float half, float limit) {
  return std::isfinite(half) && std::fabs(half) <= kSafeHalf && half <= limit;
}

float centreX(const LabelBox& b) { return b.left + b.hw; }
float centreY(const LabelBox& b) { return b.top + b.hh; }

bool bucketable(float cx, float cy) {
  return std::fabs(cx) <= kSafeCoord && std::fabs(cy) <= kSafeCoord;
}

// Column or row of a coordinate, clamped to the grid: monotone in v, so a
// query range clamped the same way still holds every box inside it.
int cellOf(float v, float origin, float inv, int cells) {
  const float t = (v - origin) * inv;
  if (!(t > 0.0f)) return 0;
  if (t >= static_cast<float>(cells - 1)) return cells - 1;
  return static_cast<int>(t);
}

void unlink(SpreadGrid& g, int j) {
  const int c = g.where[j];
  if (c < 0) return;
  if (g.prev[j] >= 0) {
    g.next[g.prev[j]] = g.next[j];
  } else {
    g.head[static_cast<size_t>(c)] = g.next[j];
  }
  if (g.next[j] >= 0) g.prev[g.next[j]] = g.prev[j];
}

void link(SpreadGrid& g, int j, int c) {
  g.prev[j] = -1;
  g.next[j] = g.head[static_cast<size_t>(c)];
  if (g.next[j] >= 0) g.prev[g.next[j]] = j;
  g.head[static_cast<size_t>(c)] = j;
  g.where[j] = c;
}

// Files box j where its current centre belongs. Overflow boxes stay there
// until the next sweep's rebuild.
void place(SpreadGrid& g, const LabelBox* boxes, int j) {
  if (g.where[j] == kOverflow || g.where[j] == kNowhere) return;
  const float cx = centreX(boxes[j]), cy = centreY(boxes[j]);
  if (!std::isfinite(cx) || !std::isfinite(cy)) {
    unlink(g, j);
    g.where[j] = kNowhere;
  } else if (!bucketable(cx, cy)) {
    unlink(g, j);
    g.where[j] = kOverflow;
    g.overflow.push_back(j);
  } else {
    const int c = cellOf(cy, g.originY, g.invH, g.rows) * g.cols +
                  cellOf(cx, g.originX, g.invW, g.cols);
    if (c == g.where[j]) return;
    unlink(g, j);
    link(g, j, c);
  }
}

void setUp(SpreadGrid& g, const LabelBox* boxes, int n) {
  g.limitHw = halfSizeLimit(g, boxes, n, true);
  g.limitHh = halfSizeLimit(g, boxes, n, false);
  g.driftW = kDriftFactorX * g.limitHw;
  g.head.reserve(kCellsPerBox * static_cast<size_t>(n) + 1);
  g.next.resize(static_cast<size_t>(n));
  g.prev.resize(static_cast<size_t>(n));
  g.where.resize(static_cast<size_t>(n));
  g.wide.resize(static_cast<size_t>(n));
  g.bits.assign((static_cast<size_t>(n) + 63) / 64, 0);
  g.lo = INT_MAX;
  g.hi = -1;
  g.overflow.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    g.wide[j] = !(fitsGrid(boxes[j].hw, g.limitHw) && fitsGrid(boxes[j].hh, g.limitHh));
  }
}

// Fits the grid to where the centres are now and files every box.
void rebuild(SpreadGrid& g, const LabelBox* boxes, int n) {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int j = 0; j < n; ++j) {
    const float cx = centreX(boxes[j]), cy = centreY(boxes[j]);
    if (g.wide[j] || !bucketable(cx, cy)) continue;  // also drops NaN
    x0 = std::min(x0, cx);
    x1 = std::max(x1, cx);
    y0 = std::min(y0, cy);
    y1 = std::max(y1, cy);
  }
  double cellW = static_cast<double>(kCellFactorX * g.limitHw);
  double cellH = static_cast<double>(kCellFactorY * g.limitHh);
  const double maxCells = static_cast<double>(kCellsPerBox * static_cast<size_t>(n));
  double cols = 1.0, rows = 1.0;
  if (x0 <= x1) {
    for (;;) {
      cols = std::floor((x1 - x0) / cellW) + 1.0;
      rows = std::floor((y1 - y0) / cellH) + 1.0;
      if (cols * rows <= maxCells) break;
      cellW *= 2.0;
      cellH *= 2.0;
    }
  }
  g.cols = static_cast<int>(cols);
  g.rows = static_cast<int>(rows);
  g.originX = x0 <= x1 ? x0 : 0.0f;
  g.originY = y0 <= y1 ? y0 : 0.0f;
  g.invW = static_cast<float>(1.0 / cellW);
  g.invH = static_cast<float>(1.0 / cellH);
  g.head.assign(static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows), -1);
  g.overflow.clear();
  for (int j = 0; j < n; ++j) {
    if (g.wide[j]) {
      g.where[j] = kOverflow;
      g.overflow.push_back(j);
    } else {
      g.where[j] = INT_MIN;  // filed by place from scratch
      place(g, boxes, j);
    }
  }
}

// The querier's candidates: one bit per box, taken in index order.
void addCandidate(SpreadGrid& g, int e) {
  const int w = e >> 6;
  g.bits[static_cast<size_t>(w)] |= uint64_t{1} << (e & 63);
  g.lo = std::min(g.lo, w);
  g.hi = std::max(g.hi, w);
}

// The lowest candidate left, removed from the set; -1 when none is left.
int popCandidate(SpreadGrid& g) {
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

void clearCandidates(SpreadGrid& g) {
  for (int w = g.lo; w <= g.hi; ++w) g.bits[static_cast<size_t>(w)] = 0;
  g.lo = INT_MAX;
  g.hi = -1;
}

// Adds every filed box after `after` in rows r0..r1 whose centre lies within
// reach of the querier's column band (qx, px): rows stand in for the
// vertical test, so the band can grow a row at a time as the querier drifts.
void scanRows(SpreadGrid& g, const LabelBox* boxes, const Query& q, int after, int r0, int r1) {
  uint64_t* bits = g.bits.data();
  const int* next = g.next.data();
  int lo = g.lo, hi = g.hi;
  for (int r = r0; r <= r1; ++r) {
    const int* row = g.head.data() + static_cast<size_t>(r) * static_cast<size_t>(g.cols);
    for (int c = q.c0; c <= q.c1; ++c) {
      for (int e = row[c]; e >= 0; e = next[e]) {
        // branch-free: which entries pass is unpredictable
        const LabelBox& b = boxes[e];
        const bool hit = (e > after) & (std::fabs(centreX(b) - q.qx) < q.px + b.hw);
        const int w = e >> 6;
        const int miss = static_cast<int>(hit) - 1;  // 0 on a hit, all ones otherwise
        bits[w] |= static_cast<uint64_t>(hit) << (e & 63);
        lo = std::min(lo, w | (miss & INT_MAX));
        hi = std::max(hi, w & ~miss);
      }
    }
  }
  g.lo = lo;
  g.hi = hi;
}

// Rows holding every partner centre that box i, centred at y, may overlap.
void neededRows(const SpreadGrid& g, const LabelBox& box, float y, int& r0, int& r1) {
  const float ry = box.hh + g.limitHh + 1.0f;
  r0 = cellOf(y - ry, g.originY, g.invH, g.rows);
  r1 = cellOf(y + ry, g.originY, g.invH, g.rows);
}

// Starts box i's candidates afresh for partners after `after`. Returns false
// when the grid cannot bound box i's partners.
bool gather(SpreadGrid& g, const LabelBox* boxes, int i, int after, Query& q) {
  clearCandidates(g);
  q.empty = true;
  if (g.wide[i]) return false;
  const float cx = centreX(boxes[i]), cy = centreY(boxes[i]);
  q.qx = cx;
  if (!std::isfinite(cx) || !std::isfinite(cy)) return true;  // overlaps nothing
  if (!bucketable(cx, cy)) return false;
  // partner half size + querier's drift before a new gather + rounding slack
  const float rx = boxes[i].hw + g.limitHw + g.driftW + 1.0f;
  const float ry = boxes[i].hh + g.limitHh + 1.0f;
  if (rx > 0.0f && ry > 0.0f) {
    q.empty = false;
    q.px = boxes[i].hw + g.driftW + 1.0f;
    q.c0 = cellOf(q.qx - rx, g.originX, g.invW, g.cols);
    q.c1 = cellOf(q.qx + rx, g.originX, g.invW, g.cols);
    neededRows(g, boxes[i], cy, q.r0, q.r1);
    scanRows(g, boxes, q, after, q.r0, q.r1);
  }
  for (int e : g.overflow) {
    if (e > after) addCandidate(g, e);
  }
  return true;
}

// After a push moved box i: keeps its candidates complete for partners
// after k. Returns false when the grid cannot bound them any more.
bool follow(SpreadGrid& g, const LabelBox* boxes, int i, int k, Query& q) {
  const float cx = centreX(boxes[i]), cy = centreY(boxes[i]);
  if (!(std::fabs(cx - q.qx) <= g.driftW) || !bucketable(cx, cy)) {
    return gather(g, boxes, i, k, q);
  }
  if (q.empty) return true;
  int r0 = 0, r1 = 0;
  neededRows(g, boxes[i], cy, r0, r1);
  if (r0 < q.r0) scanRows(g, boxes, q, k, r0, q.r0 - 1);
  if (r1 > q.r1) scanRows(g, boxes, q, k, q.r1 + 1, r1);
  q.r0 = std::min(q.r0, r0);
  q.r1 = std::max(q.r1, r1);
  return true;
}

bool pushAllAfter(SpreadGrid& g, LabelBox* boxes, int n, int i, int after) {
  bool moved = false;
  for (int k = after + 1; k < n; ++k) {
    if (spreadPair(boxes[i], boxes[k])) {
      moved = true;
      place(g, boxes, k);
    }
  }
  return moved;
}

// spreadPair's overlap test with one branch instead of two: whether a
// candidate overlaps is unpredictable.
bool overlaps(const LabelBox& a, const LabelBox& b) {
  const float aX = a.left + a.hw, aY = a.top + a.hh;
  const float bX = b.left + b.hw, bY = b.top + b.hh;
  const float ox = a.hw + b.hw - std::fabs(aX - bX);
  const float oy = a.hh + b.hh - std::fabs(aY - bY);
  return (ox > 0.0f) & (oy > 0.0f);
}

// Box i's turn: its pushes against every later box, in index order.
bool querierTurn(SpreadGrid& g, LabelBox* boxes, int n, int i) {
  Query q;
  if (!gather(g, boxes, i, i, q)) return pushAllAfter(g, boxes, n, i, i);
  bool moved = false;
  for (int k = popCandidate(g); k >= 0; k = popCandidate(g)) {
    if (!overlaps(boxes[i], boxes[k])) continue;
    spreadPair(boxes[i], boxes[k]);
    moved = true;
    place(g, boxes, k);
    if (!follow(g, boxes, i, k, q)) {
      clearCandidates(g);
      pushAllAfter(g, boxes, n, i, k);
      break;
    }
  }
  return moved;
}

}  // namespace

// While box i has its turn only box i and its current partner move, and each
// later box is visited once, so every later box sits where it was when i's
// turn began: the grid need only follow the partners' moves, and i leaves it.
void spreadLabelsGrid(LabelBox* boxes, size_t count) {
  if (count < 2) return;
  if (count > static_cast<size_t>(INT_MAX / 8)) {
    spreadLabelsReference(boxes, count);
    return;
  }
  const int n = static_cast<int>(count);
  SpreadGrid& g = spreadGrid();
  setUp(g, boxes, n);
  for (int sweep = 0; sweep < kSpreadMaxSweeps; ++sweep) {
    rebuild(g, boxes, n);
    bool moved = false;
    for (int i = 0; i + 1 < n; ++i) {
      unlink(g, i);
      if (g.where[i] != kOverflow) g.where[i] = kRetired;
      if (querierTurn(g, boxes, n, i)) moved = true;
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
