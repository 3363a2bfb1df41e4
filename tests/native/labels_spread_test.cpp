// The grid spreading pass against the plain all-pairs pass: bit-identical box
// positions on random label sets of every shape, including broken values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// Runs both passes and reports the first box whose bits differ.
::testing::AssertionResult sameSpread(const std::vector<LabelBox>& input, bool grid) {
  std::vector<LabelBox> expected = input, actual = input;
  spreadLabelsReference(expected.data(), expected.size());
  if (grid) {
    spreadLabelsGrid(actual.data(), actual.size());
  } else {
    spreadLabelsFast(actual.data(), actual.size());
  }
  for (size_t j = 0; j < input.size(); ++j) {
    if (std::memcmp(&expected[j], &actual[j], sizeof(LabelBox)) != 0) {
      return ::testing::AssertionFailure()
             << "box " << j << " of " << input.size() << ": expected (" << expected[j].left << ", "
             << expected[j].top << ") got (" << actual[j].left << ", " << actual[j].top << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

const Shape kShapes[] = {Shape::Uniform,  Shape::Clustered,  Shape::AllEqual,
                         Shape::Lattice,  Shape::MixedSizes, Shape::Broken};

}  // namespace

TEST(LabelsSpreadTest, GridMatchesPlainPassOnSmallSets) {
  SetMaker maker{std::mt19937(12345)};
  for (int round = 0; round < 500; ++round) {
    for (Shape shape : kShapes) {
      const int n = maker.pick(2, 60);
      ASSERT_TRUE(sameSpread(maker.make(shape, n), true)) << shapeName(shape) << " round " << round;
    }
  }
}

TEST(LabelsSpreadTest, GridMatchesPlainPassOnLargeSets) {
  SetMaker maker{std::mt19937(777)};
  for (int round = 0; round < 2; ++round) {
    for (Shape shape : kShapes) {
      const int n = maker.pick(100, 700);
      ASSERT_TRUE(sameSpread(maker.make(shape, n), true)) << shapeName(shape) << " n " << n;
    }
  }
}

TEST(LabelsSpreadTest, GridMatchesPlainPassOnThousands) {
  // real label sets rarely settle: both passes usually run all 40 sweeps, so
  // one set per size keeps this quick under the sanitizers
  SetMaker maker{std::mt19937(99)};
  ASSERT_TRUE(sameSpread(maker.make(Shape::Clustered, 2000, 20, 30.0f), false)) << "2000 on 20 anchors";
  ASSERT_TRUE(sameSpread(maker.make(Shape::Clustered, 5000, 1250, 60.0f), false)) << "5000 on 1250 anchors";
}
