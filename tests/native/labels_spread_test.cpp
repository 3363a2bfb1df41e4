// The fast spreading passes (the vectorised scan and the banded pass) against
// the plain all-pairs pass: bit-identical box positions on random label sets
// of every shape, piles, touching grids and broken values; and the work cap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "labels/track_label_spread.h"

namespace {

enum class Shape { Uniform, Clustered, AllEqual, Lattice, MixedSizes, Broken };

struct SetMaker {
  std::mt19937 rng;
  float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

  LabelBox box(float cx, float cy, float hw, float hh) { return LabelBox{cx - hw, cy - hh, hw, hh}; }
  // text-like sizes: wider than high, a few equal widths so ties happen
  float width() { return pick(0, 3) == 0 ? 33.0f : uniform(5.0f, 60.0f); }
  float height() { return pick(0, 1) == 0 ? 10.0f : uniform(6.0f, 14.0f); }

  // anchorCount 0: a few (1 to 12) anchors for the clustered shape
  std::vector<LabelBox> make(Shape shape, int n, int anchorCount = 0, float spacing = 0.0f) {
    std::vector<LabelBox> boxes;
    const float extent = std::sqrt(static_cast<float>(n)) * (spacing > 0.0f ? spacing : uniform(15.0f, 90.0f));
    std::vector<std::pair<float, float>> anchors(static_cast<size_t>(anchorCount > 0 ? anchorCount : pick(1, 12)));
    for (auto& a : anchors) a = {uniform(0.0f, extent), uniform(0.0f, extent)};
    for (int j = 0; j < n; ++j) {
      switch (shape) {
        case Shape::Uniform:
          boxes.push_back(box(uniform(0.0f, extent), uniform(0.0f, extent), width(), height()));
          break;
        case Shape::Clustered: {
          const auto& a = anchors[static_cast<size_t>(pick(0, static_cast<int>(anchors.size()) - 1))];
          const bool exact = pick(0, 1) == 0;
          boxes.push_back(box(a.first + (exact ? 0.0f : uniform(-4.0f, 4.0f)),
                              a.second + (exact ? 0.0f : uniform(-4.0f, 4.0f)), width(), height()));
          break;
        }
        case Shape::AllEqual:
          boxes.push_back(box(100.0f, 100.0f, 30.0f, 10.0f));
          break;
        case Shape::Lattice:  // boxes exactly touching their neighbours, some doubled
          boxes.push_back(box(20.0f * static_cast<float>(pick(0, 12)), 10.0f * static_cast<float>(pick(0, 12)),
                              10.0f, 5.0f));
          break;
        case Shape::MixedSizes: {
          const int kind = pick(0, 9);
          const float hw = kind == 0 ? uniform(200.0f, 900.0f) : kind == 1 ? uniform(-20.0f, 3.0f) : width();
          const float hh = kind == 2 ? uniform(100.0f, 400.0f) : height();
          boxes.push_back(box(uniform(0.0f, extent), uniform(0.0f, extent), hw, hh));
          break;
        }
        case Shape::Broken: {
          const float inf = std::numeric_limits<float>::infinity();
          const float nan = std::numeric_limits<float>::quiet_NaN();
          const int kind = pick(0, 11);
          LabelBox b = box(uniform(0.0f, extent), uniform(0.0f, extent), width(), height());
          if (kind == 0) b.left = nan;
          if (kind == 1) b.top = inf;
          if (kind == 2) b.hw = inf;
          if (kind == 3) b.hh = nan;
          if (kind == 4) b.left = uniform(-3.0e6f, 3.0e6f);     // beyond the grid's safe range
          if (kind == 5) b.hw = 3.0e30f;
          if (kind == 6) b.hh = -inf;
          boxes.push_back(b);
          break;
        }
      }
    }
    return boxes;
  }
};

const char* shapeName(Shape s) {
  static const char* names[] = {"uniform", "clustered", "all-equal", "lattice", "mixed-sizes", "broken"};
  return names[static_cast<int>(s)];
}

enum class Pass { Scan, Banded, Fast };
const char* passName(Pass p) {
  static const char* names[] = {"scan", "banded", "fast"};
  return names[static_cast<int>(p)];
}

::testing::AssertionResult sameBoxes(const std::vector<LabelBox>& expected, const std::vector<LabelBox>& actual) {
  for (size_t j = 0; j < expected.size(); ++j) {
    if (std::memcmp(&expected[j], &actual[j], sizeof(LabelBox)) != 0) {
      return ::testing::AssertionFailure()
             << "box " << j << " of " << expected.size() << ": expected (" << expected[j].left << ", "
             << expected[j].top << ") got (" << actual[j].left << ", " << actual[j].top << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs the plain pass and one fast pass, without a work cap, and reports the
// first box whose bits differ.
::testing::AssertionResult sameSpread(const std::vector<LabelBox>& input, Pass pass) {
  std::vector<LabelBox> expected = input, actual = input;
  spreadLabelsReference(expected.data(), expected.size());
  bool finished = false;
  switch (pass) {
    case Pass::Scan: finished = spreadLabelsScan(actual.data(), actual.size(), UINT64_MAX); break;
    case Pass::Banded: finished = spreadLabelsBanded(actual.data(), actual.size(), UINT64_MAX); break;
    case Pass::Fast: finished = spreadLabelsFast(actual.data(), actual.size(), UINT64_MAX); break;
  }
  if (!finished) return ::testing::AssertionFailure() << passName(pass) << " stopped at its work cap";
  return sameBoxes(expected, actual) << " (" << passName(pass) << ")";
}

const Shape kShapes[] = {Shape::Uniform,  Shape::Clustered,  Shape::AllEqual,
                         Shape::Lattice,  Shape::MixedSizes, Shape::Broken};
const Pass kHalves[] = {Pass::Scan, Pass::Banded};

LabelBox centred(float cx, float cy, float hw, float hh) { return LabelBox{cx - hw, cy - hh, hw, hh}; }

}  // namespace

TEST(LabelsSpreadTest, FastPassesMatchPlainPassOnSmallSets) {
  SetMaker maker{std::mt19937(12345)};
  for (int round = 0; round < 400; ++round) {
    for (Shape shape : kShapes) {
      const std::vector<LabelBox> set = maker.make(shape, maker.pick(2, 60));
      for (Pass pass : kHalves) ASSERT_TRUE(sameSpread(set, pass)) << shapeName(shape) << " round " << round;
    }
  }
}

TEST(LabelsSpreadTest, FastPassesMatchPlainPassOnLargeSets) {
  SetMaker maker{std::mt19937(777)};
  for (int round = 0; round < 2; ++round) {
    for (Shape shape : kShapes) {
      const std::vector<LabelBox> set = maker.make(shape, maker.pick(100, 700));
      for (Pass pass : kHalves) ASSERT_TRUE(sameSpread(set, pass)) << shapeName(shape) << " n " << set.size();
    }
  }
}

TEST(LabelsSpreadTest, FastPassMatchesPlainPassOnThousands) {
  // real label sets rarely settle: both passes usually run all 40 sweeps, so
  // one set per size keeps this quick under the sanitizers
  SetMaker maker{std::mt19937(99)};
  ASSERT_TRUE(sameSpread(maker.make(Shape::Clustered, 2000, 20, 30.0f), Pass::Fast)) << "2000 on 20 anchors";
  ASSERT_TRUE(sameSpread(maker.make(Shape::Clustered, 5000, 1250, 60.0f), Pass::Fast)) << "5000 on 1250 anchors";
}

TEST(LabelsSpreadTest, PilesOfThousandsOnOnePoint) {
  // every box on one centre: every pair overlaps in the first sweep
  const struct {
    const char* what;
    std::function<LabelBox(int)> box;
  } cases[] = {
      {"equal boxes", [](int) { return centred(400.0f, 300.0f, 30.0f, 10.0f); }},
      {"four widths", [](int j) { return centred(400.0f, 300.0f, 24.0f + 9.5f * (j % 4), 10.0f); }},
  };
  for (const auto& c : cases) {
    std::vector<LabelBox> set;
    for (int j = 0; j < 2000; ++j) set.push_back(c.box(j));
    ASSERT_TRUE(sameSpread(set, Pass::Banded)) << c.what;
  }
}

TEST(LabelsSpreadTest, ExactlyTouchingGrids) {
  // whole-pixel boxes on a lattice of their own size touch without
  // overlapping; doubled boxes and a shifted copy of part of the lattice
  // make some overlap by exactly one band or one pixel
  std::vector<LabelBox> set;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) set.push_back(centred(20.0f * c, 10.0f * r, 10.0f, 5.0f));
  }
  for (int j = 0; j < 40; ++j) set.push_back(set[static_cast<size_t>(j * 7)]);
  for (int j = 0; j < 30; ++j) set.push_back(centred(20.0f * (j % 6) + 19.0f, 10.0f * (j / 6) + 9.0f, 10.0f, 5.0f));
  for (Pass pass : kHalves) ASSERT_TRUE(sameSpread(set, pass));
  // untouched: nothing overlaps, nothing moves
  std::vector<LabelBox> lattice(set.begin(), set.begin() + 256), moved = lattice;
  ASSERT_TRUE(spreadLabelsBanded(moved.data(), moved.size(), UINT64_MAX));
  EXPECT_TRUE(sameBoxes(lattice, moved));
}

TEST(LabelsSpreadTest, HugeAndNonFiniteValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  // each case: a few odd boxes among 300 ordinary ones crowded onto a few
  // anchors, so that they meet the odd ones
  const struct {
    const char* what;
    std::vector<LabelBox> odd;
  } cases[] = {
      {"centres far beyond the map", {centred(1.0e30f, 5.0f, 30.0f, 10.0f), centred(-3.0e7f, 0.0f, 30.0f, 10.0f),
                                      centred(100.0f, -big, 30.0f, 10.0f)}},
      {"centres just inside and outside a million",
       {centred(999999.9f, 50.0f, 30.0f, 10.0f), centred(1000000.1f, 50.0f, 30.0f, 10.0f),
        centred(1.0e6f, 1.0e6f, 30.0f, 10.0f)}},
      {"infinite and NaN corners", {LabelBox{inf, 50.0f, 30.0f, 10.0f}, LabelBox{50.0f, -inf, 30.0f, 10.0f},
                                    LabelBox{nan, 50.0f, 30.0f, 10.0f}, LabelBox{50.0f, nan, 30.0f, 10.0f}}},
      {"infinite, NaN and huge half sizes", {centred(60.0f, 60.0f, inf, 10.0f), centred(60.0f, 60.0f, 30.0f, inf),
                                              LabelBox{40.0f, 40.0f, nan, 10.0f}, LabelBox{40.0f, 40.0f, 3.0e30f, 3.0e30f},
                                              centred(80.0f, 80.0f, 2.0e5f, 10.0f)}},
      {"negative and zero half sizes", {centred(60.0f, 60.0f, -30.0f, 10.0f), centred(60.0f, 60.0f, 0.0f, 0.0f),
                                         centred(60.0f, 60.0f, 30.0f, -inf), LabelBox{-0.0f, -0.0f, 0.0f, 0.0f}}},
      {"tiny values", {centred(1.0e-40f, 1.0e-40f, 1.0e-38f, 1.0e-38f), centred(0.0f, 0.0f, 1.0e-30f, 10.0f)}},
  };
  SetMaker maker{std::mt19937(4242)};
  for (const auto& c : cases) {
    std::vector<LabelBox> set = maker.make(Shape::Clustered, 300, 3, 5.0f);
    for (size_t j = 0; j < c.odd.size(); ++j) set[(j * 97 + 5) % set.size()] = c.odd[j];
    for (Pass pass : kHalves) ASSERT_TRUE(sameSpread(set, pass)) << c.what;
  }
}

// The plain pass, stopped after each box's turn to ask whether the boxes
// already are where `target` has them.
static bool plainPassPassesThrough(std::vector<LabelBox> boxes, const std::vector<LabelBox>& target) {
  const size_t n = boxes.size();
  for (int sweep = 0; sweep < kSpreadMaxSweeps; ++sweep) {
    bool moved = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      for (size_t k = i + 1; k < n; ++k) moved |= spreadPair(boxes[i], boxes[k]);
      if (sameBoxes(target, boxes)) return true;
    }
    if (!moved) break;
  }
  return false;
}

TEST(LabelsSpreadTest, WorkCapStopsAfterAWholeTurnOfThePlainPass) {
  // 8000 boxes on one point would take the plain pass 32 million pair tests
  // a sweep; a cap of a few hundred thousand stops either fast pass within
  // the first sweep, where the plain pass can be followed turn by turn
  std::vector<LabelBox> pile;
  for (int j = 0; j < 8000; ++j) pile.push_back(centred(500.0f, 400.0f, 20.0f + 10.0f * (j % 3), 10.0f));
  for (Pass pass : kHalves) {
    std::vector<LabelBox> once = pile, again = pile;
    auto run = [&](std::vector<LabelBox>& b) {
      return pass == Pass::Scan ? spreadLabelsScan(b.data(), b.size(), 300000)
                                : spreadLabelsBanded(b.data(), b.size(), 300000);
    };
    ASSERT_FALSE(run(once)) << passName(pass);
    ASSERT_FALSE(run(again)) << passName(pass);
    EXPECT_TRUE(sameBoxes(once, again)) << passName(pass) << ": the same cap stops at the same place";
    EXPECT_FALSE(sameBoxes(pile, once)) << passName(pass) << ": some turns ran";
    EXPECT_TRUE(plainPassPassesThrough(pile, once)) << passName(pass);
  }
  // the frames' cap stops this pile too
  std::vector<LabelBox> framed = pile;
  EXPECT_FALSE(spreadLabelsFast(framed.data(), framed.size()));
}

namespace {

// n boxes of three widths on one point: they keep pushing each other for all
// 40 sweeps.
std::vector<LabelBox> pileOnOnePoint(int n) {
  std::vector<LabelBox> pile;
  for (int j = 0; j < n; ++j) pile.push_back(centred(500.0f, 400.0f, 20.0f + 10.0f * (j % 3), 10.0f));
  return pile;
}

// Piles of 25 labels on a grid of anchors, a few pixels apart, as at busy
// yards: 300 of them need 0.13 million units for their 40 sweeps, 2000 2.8
// million.
std::vector<LabelBox> yardPiles(int count, int perPile) {
  std::vector<LabelBox> set;
  for (int j = 0; j < count; ++j) {
    const int a = j / perPile;
    set.push_back(centred(60.0f + 110.0f * (a % 10) + (j % 5), 40.0f + 80.0f * (a / 10) + (j % 7),
                          15.0f + 2.0f * (j % 9), 9.0f));
  }
  return set;
}

// The plain pass's first `turns` turns of its first sweep.
std::vector<LabelBox> plainPassTurns(std::vector<LabelBox> boxes, size_t turns) {
  for (size_t i = 0; i < turns && i + 1 < boxes.size(); ++i)
    for (size_t k = i + 1; k < boxes.size(); ++k) spreadPair(boxes[i], boxes[k]);
  return boxes;
}

}  // namespace

// The frames' cap stops no set below 200 labels (the scan's most work, 40
// sweeps of 199, is a fifth of it), nor some hundreds in piles; thousands
// in piles it stops.
TEST(LabelsSpreadTest, TheFramesCapStopsOnlyLargeSets) {
  const struct {
    const char* what;
    int count, perPile;
    bool finishes;
  } cases[] = {
      {"63 on one point (the plain pass)", 63, 63, true},
      {"64 on one point (the scan's fewest)", 64, 64, true},
      {"199 on one point (the scan's most)", 199, 199, true},
      {"300 in piles of 25 (the banded pass)", 300, 25, true},
      {"2000 in piles of 25", 2000, 25, false},
  };
  for (const auto& c : cases) {
    const std::vector<LabelBox> set = yardPiles(c.count, c.perPile);
    std::vector<LabelBox> fast = set;
    EXPECT_EQ(spreadLabelsFast(fast.data(), fast.size()), c.finishes) << c.what;
    if (!c.finishes) continue;
    std::vector<LabelBox> plain = set;
    spreadLabelsReference(plain.data(), plain.size());
    EXPECT_TRUE(sameBoxes(plain, fast)) << c.what;
  }
}

// Box i's turn in the first sweep of 100 boxes tests 99 - i pairs. The scan
// counts them an eighth of a unit each and runs a turn while the work before
// it is within the cap: before turn 1 that is 99 / 8 = 12 units, before turn
// 2 197 / 8 = 24, before turn 9 855 / 8 = 106 (764 / 8 = 95 before turn 8).
TEST(LabelsSpreadTest, TheScanCountsAnEighthOfAUnitPerPairTest) {
  const std::vector<LabelBox> pile = pileOnOnePoint(100);
  const struct {
    uint64_t cap;
    size_t turns;
  } cases[] = {{0, 1}, {11, 1}, {12, 2}, {23, 2}, {24, 3}, {95, 9}, {105, 9}, {106, 10}};
  for (const auto& c : cases) {
    std::vector<LabelBox> capped = pile;
    ASSERT_FALSE(spreadLabelsScan(capped.data(), capped.size(), c.cap)) << "cap " << c.cap;
    EXPECT_TRUE(sameBoxes(plainPassTurns(pile, c.turns), capped)) << "cap " << c.cap << ": " << c.turns << " turns";
  }
}

// Which pass the fast one hands a set to: the plain pass below 64 labels,
// the scan below 200, the banded pass from 200. Under one small cap the
// three stop at different places (or, the plain pass, not at all).
TEST(LabelsSpreadTest, TheFastPassHandsOverAt64And200Labels) {
  constexpr uint64_t kSmallCap = 2000;
  auto plain = [](std::vector<LabelBox>& b) { spreadLabelsReference(b.data(), b.size()); };
  auto scan = [](std::vector<LabelBox>& b) { spreadLabelsScan(b.data(), b.size(), kSmallCap); };
  auto banded = [](std::vector<LabelBox>& b) { spreadLabelsBanded(b.data(), b.size(), kSmallCap); };
  const struct {
    int count;
    std::function<void(std::vector<LabelBox>&)> taken, other;
  } cases[] = {{63, plain, scan}, {64, scan, plain}, {199, scan, banded}, {200, banded, scan}};
  for (const auto& c : cases) {
    const std::vector<LabelBox> pile = pileOnOnePoint(c.count);
    std::vector<LabelBox> fast = pile, taken = pile, other = pile;
    spreadLabelsFast(fast.data(), fast.size(), kSmallCap);
    c.taken(taken);
    c.other(other);
    EXPECT_TRUE(sameBoxes(taken, fast)) << c.count << " labels";
    EXPECT_FALSE(sameBoxes(other, fast)) << c.count << " labels: the case cannot tell the passes apart";
  }
}
