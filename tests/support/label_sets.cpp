// The label benchmarks' sets: random placements and a generated rail
// network. Pure functions.
#include "support/label_sets.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies at most one byte less than the array holds and leaves the last byte untouched, so the
// label must be zeroed first, as TrackLabel{} does in both callers, for a long name to stay
// terminated.
void setName(TrackLabel& label, const std::string& name) {
  std::strncpy(label.name, name.c_str(), sizeof(label.name) - 1);
}

TrackLabelSet randomLabels(LabelSetShape shape, int n, float width, float height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), jitter(-3.0f, 3.0f);
  const bool clustered = shape == LabelSetShape::Clustered;
  // Clustered rounds up to one anchor per 25 labels: n = 60 gives 84 / 25 = 3.
  const int anchors = clustered ? (n + 24) / 25 : shape == LabelSetShape::Pile ? 1 : n;
  // Keeps one anchor even when n is 0; the label loop then doesn't run, so i % anchors never
  // divides by zero.
  std::vector<std::pair<float, float>> at(static_cast<size_t>(anchors > 0 ? anchors : 1));
  for (auto& a : at) a = {0.05f + 0.9f * unit(rng), 0.05f + 0.9f * unit(rng)};
  TrackLabelSet set;
  for (int i = 0; i < n; ++i) {
    TrackLabel label{};
    setName(label, (i % 3 == 0 ? "Siding " : i % 3 == 1 ? "Coal loader " : "Yard ") + std::to_string(i));
    // Anchors are dealt in turn, so labels at one yard are not neighbours in the set: with 3
    // anchors, labels 0, 3, 6 and so on share the first.
    const auto& a = at[static_cast<size_t>(i % anchors)];
    // The jitter is up to 3 pixels either way, divided by the map size because positions are
    // fractions. Other shapes draw no jitter from the generator.
    label.x = a.first + (clustered ? jitter(rng) / width : 0.0f);
    label.y = a.second + (clustered ? jitter(rng) / height : 0.0f);
    label.angle = 360.0f * unit(rng) - 180.0f;
    label.scale = 1.0f;
    // Taken before the points are pushed, so it indexes this label's first one: label 5 starts at
    // 10.
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = 2;
    for (int p = 0; p < 2; ++p) {
      set.pointX.push_back(label.x + (unit(rng) - 0.5f) * 0.02f);
      set.pointY.push_back(label.y + (unit(rng) - 0.5f) * 0.02f);
    }
    set.labels.push_back(label);
  }
  return set;
}

// A line as screen points a step apart.
struct Line {
  // Parallel arrays: index i of both is one point.
  std::vector<float> x, y;
};

constexpr float kStepPx = 8.0f;
constexpr int kLines = 12;
constexpr float kPi = 3.14159265f;

// Starts somewhere on the map and wanders: the heading drifts a little each
// step and turns back inside the map near its edges.
Line wanderingLine(std::mt19937& rng, float width, float height) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::normal_distribution<float> drift(0.0f, 0.06f);
  const float margin = 0.04f * std::fmin(width, height);
  Line line;
  float x = margin + (width - 2 * margin) * unit(rng);
  float y = margin + (height - 2 * margin) * unit(rng);
  float heading = 2.0f * kPi * unit(rng);
  // The line's length is 1.3 map diagonals: 800 by 600 gives 1300 / 8, cut to 162 points.
  const int steps = static_cast<int>(1.3f * std::hypot(width, height) / kStepPx);
  for (int s = 0; s < steps; ++s) {
    line.x.push_back(x);
    line.y.push_back(y);
    heading += drift(rng);
    float nx = x + kStepPx * std::cos(heading), ny = y + kStepPx * std::sin(heading);
    // Mirrors the heading at a side edge, and the next line does so at the top or bottom. The step
    // is then recomputed, since nx and ny still hold the one that would have left the map.
    if (nx < margin || nx > width - margin) heading = kPi - heading;
    if (ny < margin || ny > height - margin) heading = -heading;
    nx = x + kStepPx * std::cos(heading);
    ny = y + kStepPx * std::sin(heading);
    x = std::fmin(std::fmax(nx, margin), width - margin);
    y = std::fmin(std::fmax(ny, margin), height - margin);
  }
  return line;
}

// The 24 places here and the 9 industries below are matched by literal numbers in networkLabels;
// change them together.
const char* const kPlaces[] = {"Ashby",  "Brent",    "Carrow",   "Dunmore", "Elsworth", "Fenwick",
                               "Garth",  "Holloway", "Ironbridge", "Jarrow", "Kelso",  "Lydney",
                               "Marden", "Newbold",  "Orrell",   "Penrith", "Quarry Hill", "Redmire",
                               "Selby",  "Thornaby", "Ulverston", "Vale",   "Wetherby", "Yarm"};
const char* const kIndustries[] = {" Yard", " Sidings", " Coal loader", " Depot", " Interchange",
                                   " Water tower", " Diesel stand", " Mill", " Goods shed"};

// All lines are drawn before any label, so their shape depends on the seed and map size but not on
// n. With the rest equal, a smaller n gives the first labels of a larger set.
TrackLabelSet networkLabels(int n, float width, float height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> labelsAtStation(1, 6), industry(0, 8);
  std::uniform_real_distribution<float> across(-2.0f, 2.0f), apart(3.0f, 6.0f);
  std::vector<Line> lines;
  for (int l = 0; l < kLines; ++l) lines.push_back(wanderingLine(rng, width, height));

  // stations along each line in turn, each at the next place of a
  // low-discrepancy sequence along it, until n labels stand
  TrackLabelSet set;
  int station = 0;
  for (int s = 0; static_cast<int>(set.labels.size()) < n; ++s) {
    for (int l = 0; l < kLines && static_cast<int>(set.labels.size()) < n; ++l, ++station) {
      const Line& line = lines[static_cast<size_t>(l)];
      const int steps = static_cast<int>(line.x.size());
      // For the first line, successive rounds land at about 0.31, 0.93 and 0.55 of its length, so
      // stations spread out without clumping.
      const float place01 = std::fmod(0.31f + 0.6180339f * static_cast<float>(s) + 0.0833f * static_cast<float>(l), 1.0f);
      // Keeps clear of both ends so that neighbouring points exist: with 162 points, 0.31 gives 3
      // + 48 = 51. This relies on lines of at least 7 points.
      const int at = 3 + static_cast<int>(place01 * static_cast<float>(steps - 7));
      const std::string place =
          std::string(kPlaces[station % 24]) + (station >= 24 ? " " + std::to_string(station / 24 + 1) : "");
      const int count = labelsAtStation(rng);
      for (int k = 0; k < count && static_cast<int>(set.labels.size()) < n; ++k) {
        // the labels of a station a few pixels apart along its track
        const int i = at + k / 2 < steps - 3 ? at + k / 2 : steps - 3;
        // Direction comes from the points on either side of i, which moves on one point for every
        // two labels.
        const float dx = line.x[static_cast<size_t>(i + 1)] - line.x[static_cast<size_t>(i - 1)];
        const float dy = line.y[static_cast<size_t>(i + 1)] - line.y[static_cast<size_t>(i - 1)];
        const float len = std::hypot(dx, dy) > 0.0f ? std::hypot(dx, dy) : 1.0f;
        // The name label stays at the station; odd k go ahead along the track and even k behind,
        // further out as k grows: k = 3 lies 9 to 18 pixels ahead.
        const float along = (k == 0 ? 0.0f : apart(rng) * static_cast<float>(k)) * ((k & 1) ? 1.0f : -1.0f);
        const float off = across(rng);
        const float px = line.x[static_cast<size_t>(at)] + dx / len * along - dy / len * off;
        const float py = line.y[static_cast<size_t>(at)] + dy / len * along + dx / len * off;
        TrackLabel label{};
        setName(label, k == 0 ? place : place + kIndustries[industry(rng)]);
        label.x = px / width;
        // Label fractions count y upwards, while line points count it downwards.
        label.y = 1.0f - py / height;
        // track direction in screen terms, the text kept the right way up
        float angle = std::atan2(dy, dx) * 180.0f / kPi;
        // Brings the angle into -90 up to but not including 90: 135 becomes -45, and exactly 90
        // becomes -90.
        if (angle >= 90.0f) angle -= 180.0f;
        if (angle < -90.0f) angle += 180.0f;
        label.angle = angle;
        label.scale = k == 0 ? 1.2f : 0.9f;
        // its own track: three points about the station
        label.firstPoint = static_cast<int32_t>(set.pointX.size());
        label.pointCount = 3;
        for (int p = -1; p <= 1; ++p) {
          const int q = i + 3 * p;
          // Near the line's end i + 3 can equal steps, so it is held to the last point.
          const size_t qi = static_cast<size_t>(q < 0 ? 0 : q >= steps ? steps - 1 : q);
          set.pointX.push_back(line.x[qi] / width);
          set.pointY.push_back(1.0f - line.y[qi] / height);
        }
        set.labels.push_back(label);
      }
    }
  }
  return set;
}

}  // namespace

// Returns string literals, which the caller must not free; a value outside the enum gives "?".
const char* labelSetName(LabelSetShape shape) {
  switch (shape) {
    case LabelSetShape::Spread: return "spread";
    case LabelSetShape::Clustered: return "clustered";
    case LabelSetShape::Pile: return "pile";
    case LabelSetShape::Network: return "network";
  }
  return "?";
}

// Equal arguments give an equal set within one build, and n of 0 or less an empty one. Width and
// height don't affect Spread or Pile.
TrackLabelSet makeLabelSet(LabelSetShape shape, int n, float width, float height, unsigned seed) {
  if (shape == LabelSetShape::Network) return networkLabels(n, width, height, seed);
  return randomLabels(shape, n, width, height, seed);
}
