// The banded spreading pass: the plain pass's pushes in the plain pass's
// order, with every box filed in a horizontal and a vertical band, so that a
// box's turn tests only the later boxes near it. Render thread only: its
// scratch is process-wide and reused.
//
// Why it is exact: while box i has its turn only box i and its current
// partner move, and each later box is tested once, so every later box sits
// where it was when the turn began. The candidates of a turn are gathered for
// any position of box i within a drift margin of where it was gathered, and
// gathered again when a push carries it beyond; candidates are tested in
// ascending index order with the plain pass's arithmetic.
#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "labels/track_label_spread.h"

namespace {

// Band height and width in the largest half height and half width. Narrow
// columns cut the candidates that wide neighbours bring in; a push seldom
// crosses more than one row.
constexpr float kRowFactor = 1.0f;
constexpr float kColumnFactor = 0.25f;
constexpr int kMaxBands = 256;
// How far box i may drift during its turn before its candidates are gathered
// again, in largest half sizes. Pushes between wide labels are mostly
// vertical. (Tuned on dense sets with callgrind and bench_labels.)
constexpr float kDriftFactorX = 0.05f;
constexpr float kDriftFactorY = 1.5f;
// A querier's window is exact only while float rounding stays far below the
// window's 1 px slack: centres within this range, half sizes within the next.
constexpr float kSafeCoord = 1.0e6f;
constexpr float kSafeHalf = 1.0e5f;

// Per box, (x, y) pairs side by side so that one SSE operation serves both
// axes. The prefix bitsets hold, in band b + 1, every box filed in bands 0
// to b (band 0 is empty), so a window of bands is two loads per word.
struct BandScratch {
  std::vector<float> corner;  // left, top
  std::vector<float> centre;  // left + hw, top + hh, kept current
  std::vector<float> half;    // hw, hh
  std::vector<int32_t> row, column;
  std::vector<unsigned char> wide;  // too big for the windows: tested by every querier
  std::vector<uint64_t> rows, columns;
  std::vector<uint64_t> always, everyone, none;
  std::vector<uint64_t> candidates, summary;
  std::vector<float> sizes;
  int n = 0, words = 0, summaryWords = 0;
  int rowCount = 1, columnCount = 1;
  float limitW = 1.0f, limitH = 1.0f;
};

// A sweep's bands, as the hot loop keeps them at hand: (x, y) lanes of the
// first band's corner, 1 / band size and the last band; the prefix bitsets
// and each box's bands.
struct Bands {
  __m128 origin, inverse, lastBand;
  uint64_t* rows;
  uint64_t* columns;
  int32_t* row;
  int32_t* column;
  size_t words;
};

BandScratch& bandScratch() {
  static BandScratch s;  // render thread only, like the label scratch
  return s;
}

// Two floats in the low lanes, through memcpy (one 8-byte move): the arrays
// are float arrays, not doubles.
inline __m128 load2(const float* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return _mm_castpd_ps(_mm_set_sd(d));
}
inline void store2(float* p, __m128 v) {
  const double d = _mm_cvtsd_f64(_mm_castps_pd(v));
  std::memcpy(p, &d, sizeof d);
}
inline int lane0(__m128i v) { return _mm_cvtsi128_si32(v); }
inline int lane1(__m128i v) { return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1)); }

// (column, row) of a point, clamped to the bands: monotone in each lane, so a
// window clamped the same way still holds every box inside it; NaN gives 0.
inline __m128i bandsOf(const Bands& b, __m128 p) {
  __m128 t = _mm_mul_ps(_mm_sub_ps(p, b.origin), b.inverse);
  t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), b.lastBand);
  return _mm_cvttps_epi32(t);
}

// Both |x| and |y| within kSafeCoord (false for NaN).
inline bool safeCentre(__m128 c) {
  const __m128 magnitude = _mm_and_ps(c, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  return (_mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(kSafeCoord))) & 3) == 3;
}

inline void setBit(uint64_t* bits, int j) { bits[j >> 6] |= uint64_t{1} << (j & 63); }

// The largest half size within twice the median (plus a little): a few big
// labels are tested by everyone rather than widening every window.
float halfSizeLimit(BandScratch& s, int lane) {
  s.sizes.clear();
  for (int j = 0; j < s.n; ++j) {
    const float v = s.half[2 * j + lane];
    if (std::isfinite(v) && std::fabs(v) <= kSafeHalf) s.sizes.push_back(v);
  }
  if (s.sizes.empty()) return 1.0f;
  auto mid = s.sizes.begin() + s.sizes.size() / 2;
  std::nth_element(s.sizes.begin(), mid, s.sizes.end());
  const float cap = 2.0f * std::fabs(*mid) + 4.0f;
  float limit = 1.0f;
  for (float v : s.sizes) {
    if (v <= cap && v > limit) limit = v;
  }
  return limit;
}

bool fitsBands(float half, float limit) {
  return std::isfinite(half) && std::fabs(half) <= kSafeHalf && half <= limit;
}

void setUp(BandScratch& s, const LabelBox* boxes, int n) {
  s.n = n;
  s.words = (n + 63) / 64;
  s.summaryWords = (s.words + 63) / 64;
  s.corner.resize(2 * static_cast<size_t>(n));
  s.centre.resize(2 * static_cast<size_t>(n));
  s.half.resize(2 * static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const LabelBox& b = boxes[j];
    s.corner[2 * j] = b.left;
    s.corner[2 * j + 1] = b.top;
    s.half[2 * j] = b.hw;
    s.half[2 * j + 1] = b.hh;
    s.centre[2 * j] = b.left + b.hw;
    s.centre[2 * j + 1] = b.top + b.hh;
  }
  s.limitW = halfSizeLimit(s, 0);
  s.limitH = halfSizeLimit(s, 1);
  const size_t words = static_cast<size_t>(s.words);
  s.row.resize(static_cast<size_t>(n));
  s.column.resize(static_cast<size_t>(n));
  s.wide.resize(static_cast<size_t>(n));
  s.always.assign(words, 0);
  s.none.assign(words, 0);
  s.everyone.assign(words, ~uint64_t{0});
  if (n & 63) s.everyone[words - 1] = (uint64_t{1} << (n & 63)) - 1;
  s.candidates.assign(words, 0);
  s.summary.assign(static_cast<size_t>(s.summaryWords), 0);
  for (int j = 0; j < n; ++j) {
    s.wide[j] = !(fitsBands(s.half[2 * j], s.limitW) && fitsBands(s.half[2 * j + 1], s.limitH));
    if (s.wide[j]) setBit(s.always.data(), j);
  }
}

double bandCount(float lo, float hi, double& size) {
  double count = std::floor((static_cast<double>(hi) - lo) / size) + 1.0;
  if (count > kMaxBands) {
    size = (static_cast<double>(hi) - lo) / (kMaxBands - 1) * 1.0001;
    count = std::min(std::floor((static_cast<double>(hi) - lo) / size) + 1.0, double{kMaxBands});
  }
  return count;
}

// Fits the bands to where the centres are now and files every box (wide
// ones too: they are also in `always`). Returns its work in words.
uint64_t rebuild(BandScratch& s, Bands& b) {
  const int n = s.n;
  const size_t words = static_cast<size_t>(s.words);
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int j = 0; j < n; ++j) {
    const float cx = s.centre[2 * j], cy = s.centre[2 * j + 1];
    if (s.wide[j] || !(std::fabs(cx) <= kSafeCoord && std::fabs(cy) <= kSafeCoord)) continue;
    x0 = std::min(x0, cx);
    x1 = std::max(x1, cx);
    y0 = std::min(y0, cy);
    y1 = std::max(y1, cy);
  }
  double cellW = static_cast<double>(kColumnFactor * s.limitW);
  double cellH = static_cast<double>(kRowFactor * s.limitH);
  s.columnCount = 1;
  s.rowCount = 1;
  if (x0 <= x1) {
    s.columnCount = static_cast<int>(bandCount(x0, x1, cellW));
    s.rowCount = static_cast<int>(bandCount(y0, y1, cellH));
  } else {
    x0 = y0 = 0.0f;
  }
  b.origin = _mm_setr_ps(x0, y0, 0.0f, 0.0f);
  b.inverse = _mm_setr_ps(static_cast<float>(1.0 / cellW), static_cast<float>(1.0 / cellH), 0.0f, 0.0f);
  b.lastBand = _mm_setr_ps(static_cast<float>(s.columnCount - 1), static_cast<float>(s.rowCount - 1), 0.0f, 0.0f);
  s.rows.assign((static_cast<size_t>(s.rowCount) + 1) * words, 0);
  s.columns.assign((static_cast<size_t>(s.columnCount) + 1) * words, 0);
  b.rows = s.rows.data();
  b.columns = s.columns.data();
  b.row = s.row.data();
  b.column = s.column.data();
  b.words = words;
  uint64_t* rows = s.rows.data() + words;  // band r at rows + r * words
  uint64_t* columns = s.columns.data() + words;
  for (int j = 0; j < n; ++j) {
    const __m128i at = bandsOf(b, load2(&s.centre[2 * j]));
    s.column[j] = lane0(at);
    s.row[j] = lane1(at);
    setBit(rows + static_cast<size_t>(s.row[j]) * words, j);
    setBit(columns + static_cast<size_t>(s.column[j]) * words, j);
  }
  for (int r = 1; r < s.rowCount; ++r) {
    for (size_t w = 0; w < words; ++w) rows[r * words + w] |= rows[(r - 1) * words + w];
  }
  for (int c = 1; c < s.columnCount; ++c) {
    for (size_t w = 0; w < words; ++w) columns[c * words + w] |= columns[(c - 1) * words + w];
  }
  return static_cast<uint64_t>(s.rowCount + s.columnCount + 2) * words + static_cast<uint64_t>(n) / 8;
}

// A move across more than one band: rare, kept out of the hot loop.
__attribute__((noinline)) void moveBandFar(uint64_t* bands, size_t words, int a, int b, uint64_t bit) {
  if (a < b) {
    for (int r = a; r < b; ++r) bands[static_cast<size_t>(r) * words] &= ~bit;
  } else {
    for (int r = b; r < a; ++r) bands[static_cast<size_t>(r) * words] |= bit;
  }
}

// Box k moves from band a to band b of the prefix bitsets `bands`.
inline void moveBand(uint64_t* bands, size_t words, int a, int b, int k) {
  const uint64_t bit = uint64_t{1} << (k & 63);
  bands += words + static_cast<size_t>(k >> 6);
  const int d = b - a;
  if (__builtin_expect(static_cast<unsigned>(d + 1) <= 2u, 1)) {
    // one band or none: one word changes, without a branch
    uint64_t* p = bands + static_cast<size_t>(std::min(a, b)) * words;
    const uint64_t clear = (uint64_t{0} - static_cast<uint64_t>(d > 0)) & bit;
    const uint64_t set = (uint64_t{0} - static_cast<uint64_t>(d < 0)) & bit;
    *p = (*p & ~clear) | set;
  } else {
    moveBandFar(bands, words, a, b, bit);
  }
}

inline void refile(const Bands& b, int k, __m128 centre) {
  const __m128i at = bandsOf(b, centre);
  const int row = lane1(at), column = lane0(at);
  moveBand(b.rows, b.words, b.row[k], row, k);
  b.row[k] = row;
  if (__builtin_expect(column != b.column[k], 0)) {
    moveBand(b.columns, b.words, b.column[k], column, k);
    b.column[k] = column;
  }
}

// How a querier finds its partners.
enum class Reach { Window, Everyone, WideOnly };

// Box i's candidates after box `after`: every box filed in the window around
// centre c widened by `reach`, and the wide boxes; one bit per box, one
// summary bit per non-zero word. Returns its work in words.
uint64_t gather(BandScratch& s, const Bands& b, int after, __m128 c, __m128 reach, Reach how) {
  const size_t words = b.words;
  const uint64_t *rowHi, *rowLo, *colHi, *colLo;
  if (how == Reach::Window) {
    const __m128i lo = bandsOf(b, _mm_sub_ps(c, reach)), hi = bandsOf(b, _mm_add_ps(c, reach));
    rowLo = b.rows + static_cast<size_t>(lane1(lo)) * words;
    rowHi = b.rows + static_cast<size_t>(lane1(hi) + 1) * words;
    colLo = b.columns + static_cast<size_t>(lane0(lo)) * words;
    colHi = b.columns + static_cast<size_t>(lane0(hi) + 1) * words;
  } else if (how == Reach::Everyone) {
    rowHi = colHi = s.everyone.data();
    rowLo = colLo = s.none.data();
  } else {
    rowHi = colHi = rowLo = colLo = s.none.data();
  }
  const uint64_t* always = s.always.data();
  uint64_t* cand = s.candidates.data();
  uint64_t* summary = s.summary.data();
  const int w0 = (after + 1) >> 6;
  const __m128i zero = _mm_setzero_si128();
  int w = w0;
  while (w < s.words) {
    // one summary word at a time, for 64 words of candidates
    const int chunkEnd = std::min(s.words, (w | 63) + 1);
    uint64_t sm = 0;
    for (; w + 1 < chunkEnd; w += 2) {
      const __m128i rows = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rowLo + w)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowHi + w)));
      const __m128i cols = _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colLo + w)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(colHi + w)));
      const __m128i m = _mm_or_si128(_mm_and_si128(rows, cols),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(always + w)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cand + w), m);
      // a word is zero when both its halves are
      const __m128i eq = _mm_cmpeq_epi32(m, zero);
      const int zeroWords = _mm_movemask_pd(_mm_castsi128_pd(_mm_and_si128(eq, _mm_shuffle_epi32(eq, 0xB1))));
      sm |= static_cast<uint64_t>(~zeroWords & 3) << (w & 63);
    }
    if (w < chunkEnd) {
      const uint64_t m = ((rowHi[w] & ~rowLo[w]) & (colHi[w] & ~colLo[w])) | always[w];
      cand[w] = m;
      sm |= static_cast<uint64_t>(m != 0) << (w & 63);
      ++w;
    }
    summary[(w - 1) >> 6] = sm;
  }
  // boxes up to `after` are done
  cand[w0] &= ~uint64_t{0} << ((after + 1) & 63);
  if (cand[w0] == 0) summary[w0 >> 6] &= ~(uint64_t{1} << (w0 & 63));
  return static_cast<uint64_t>(s.words - w0);
}

}  // namespace

bool spreadLabelsBanded(LabelBox* boxes, size_t count, uint64_t workCap) {
  if (count < 2) return true;
  if (count > static_cast<size_t>(INT_MAX / 8)) return spreadLabelsScan(boxes, count, workCap);
  const int n = static_cast<int>(count);
  BandScratch& s = bandScratch();
  setUp(s, boxes, n);

  float* corner = s.corner.data();
  float* centre = s.centre.data();
  const float* half = s.half.data();
  const uint64_t* cand = s.candidates.data();
  const uint64_t* summary = s.summary.data();
  const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 zero = _mm_setzero_ps();
  const __m128 negativeZero = _mm_set1_ps(-0.0f);
  const __m128 share = _mm_set1_ps(kSpreadShare);
  const __m128 yLaneOnly = _mm_castsi128_ps(_mm_set_epi32(0, 0, -1, 0));
  // partner half size + rounding slack, then the querier's drift margin
  const __m128 slack = _mm_setr_ps(s.limitW + 1.0f, s.limitH + 1.0f, 0.0f, 0.0f);
  const __m128 drift = _mm_setr_ps(kDriftFactorX * s.limitW, kDriftFactorY * s.limitH, 0.0f, 0.0f);

  Bands bands;
  uint64_t work = 0;
  bool finished = true;
  for (int sweep = 0; sweep < kSpreadMaxSweeps && finished; ++sweep) {
    work += rebuild(s, bands);
    bool moved = false;
    for (int i = 0; i + 1 < n; ++i) {
      if (work > workCap) {
        finished = false;
        break;
      }
      __m128 c = load2(&centre[2 * i]);
      const __m128 half_i = load2(&half[2 * i]);
      const __m128 reach = _mm_add_ps(_mm_add_ps(half_i, slack), drift);
      Reach how = Reach::Window;
      if (__builtin_expect(!safeCentre(c), 0)) {
        // a box whose centre is not finite overlaps nothing, and never moves
        if (!std::isfinite(centre[2 * i]) || !std::isfinite(centre[2 * i + 1])) continue;
        how = Reach::Everyone;
      } else if (__builtin_expect(s.wide[i], 0)) {
        how = Reach::Everyone;
      } else if (__builtin_expect((_mm_movemask_ps(_mm_cmpgt_ps(reach, zero)) & 3) != 3, 0)) {
        how = Reach::WideOnly;  // reaches no filed box
      }
      __m128 corner_i = load2(&corner[2 * i]);
      __m128 gatheredAt = c;
      work += gather(s, bands, i, c, reach, how);
      int q = (i + 1) >> 12;   // summary word of the first candidate word
      uint64_t pending = summary[q];  // its non-zero candidate words
      for (;;) {
        while (pending == 0) {
          if (++q >= s.summaryWords) goto turnDone;
          pending = summary[q];
        }
        const int w = q * 64 + __builtin_ctzll(pending);
        pending &= pending - 1;
        uint64_t m = cand[w];
        while (m) {
          const int k = w * 64 + __builtin_ctzll(m);
          m &= m - 1;
          ++work;
          // spreadPair on (x, y) lanes: o = (ox, oy)
          const __m128 ck = load2(&centre[2 * k]);
          const __m128 half_k = load2(&half[2 * k]);
          const __m128 o = _mm_sub_ps(_mm_add_ps(half_i, half_k), _mm_and_ps(magnitudeMask, _mm_sub_ps(c, ck)));
          const __m128 positive = _mm_cmpgt_ps(o, zero);
          const __m128 both = _mm_and_ps(positive, _mm_shuffle_ps(positive, positive, 0xB1));
          if (!(_mm_movemask_ps(both) & 1)) continue;
          // the axis of the smaller overlap: x when ox < oy, else y
          const __m128 xSmaller = _mm_cmplt_ps(o, _mm_shuffle_ps(o, o, 0xB1));
          const __m128 axis = _mm_xor_ps(_mm_shuffle_ps(xSmaller, xSmaller, 0x00), yLaneOnly);
          // d = 0.55 * o * s, s = -1 where the partner's centre is greater
          const __m128 sign = _mm_and_ps(_mm_cmpgt_ps(ck, c), negativeZero);
          const __m128 d = _mm_and_ps(axis, _mm_xor_ps(_mm_mul_ps(share, o), sign));
          // i gets +d: subtracting -d is exact, and the other lane subtracts +0
          corner_i = _mm_sub_ps(corner_i, _mm_xor_ps(d, _mm_and_ps(axis, negativeZero)));
          const __m128 corner_k = _mm_sub_ps(load2(&corner[2 * k]), d);
          store2(&corner[2 * k], corner_k);
          c = _mm_add_ps(corner_i, half_i);
          const __m128 centre_k = _mm_add_ps(corner_k, half_k);
          store2(&centre[2 * k], centre_k);
          moved = true;
          refile(bands, k, centre_k);
          const __m128 within = _mm_cmple_ps(_mm_and_ps(magnitudeMask, _mm_sub_ps(c, gatheredAt)), drift);
          if (__builtin_expect((_mm_movemask_ps(within) & 3) != 3, 0)) {
            if (k + 1 >= n) goto turnDone;
            if (how == Reach::Window && !safeCentre(c)) how = Reach::Everyone;
            gatheredAt = c;
            work += gather(s, bands, k, c, reach, how);
            q = (k + 1) >> 12;
            pending = summary[q];
            break;
          }
        }
      }
    turnDone:
      store2(&corner[2 * i], corner_i);
      store2(&centre[2 * i], c);
    }
    if (!moved) break;
  }
  for (int j = 0; j < n; ++j) {
    boxes[j].left = corner[2 * j];
    boxes[j].top = corner[2 * j + 1];
  }
  return finished;
}
