// Fixed track label layouts whose final centres were computed once by the
// plain spreading pass and are kept as data (labels_golden_layouts.h): both
// passes must give exactly those bits, in the native build and in the
// shipped library's objects under Wine (tests/ship), so the library's own
// arithmetic as built for Windows is held to them too.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/atomic_store.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "native/labels_golden_layouts.h"
#include "render/track_label_testing.h"
#include "support/headless_ui.h"

namespace {

// Integer arithmetic only, so every compiler draws the same sets.
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int pick(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // k / 65536 in [a, b): exact in a float
  float between(float a, float b) { return a + (b - a) * (static_cast<float>(next() & 0xFFFF) / 65536.0f); }
};

// The C libraries of the two builds differ in the last bit of the sine or
// cosine of some angles; these give the same bits in both.
const float kAngles[] = {0, 90, -90, 45, -45, 30, -30, 135, 180, 60, 15};
const char* const kNames[] = {"Yard", "Coal loader", "Siding 4", "Interchange", "Mill", "Depot 12",
                              "Water tower", ""};

struct GoldenLayout {
  const char* name;
  uint32_t seed;
  int labels;
  int anchors;      // labels share this many anchors, each with a little jitter
  float jitterPx;
  int maxPoints;    // 0 to this many track points per label, within 60 pixels
  float fontSizeMax;
  bool scaled;      // font scales 0.5 to 2 instead of 1
  bool offMap;      // anchors may lie up to a fifth of the map outside it
  bool avoid;
  ImVec2 origin, size;
  const GoldenCentre* centres;
  size_t count;
};

template <size_t N>
constexpr size_t countOf(const GoldenCentre (&)[N]) { return N; }

const GoldenLayout kLayouts[] = {
    {"busy_yard", 17, 30, 4, 6.0f, 2, 14.0f, false, false, false, ImVec2(0, 0), ImVec2(900, 700),
     kBusyYardCentres, countOf(kBusyYardCentres)},
    {"tracks_avoided", 29, 20, 0, 0.0f, 3, 14.0f, false, false, true, ImVec2(0, 0), ImVec2(640, 480),
     kTracksAvoidedCentres, countOf(kTracksAvoidedCentres)},
    {"one_crowded_anchor", 5, 12, 1, 0.0f, 1, 14.0f, false, false, true, ImVec2(0, 0), ImVec2(800, 600),
     kOneCrowdedAnchorCentres, countOf(kOneCrowdedAnchorCentres)},
    {"scaled_off_the_map", 41, 16, 5, 20.0f, 2, 17.0f, true, true, true, ImVec2(37, 21),
     ImVec2(700, 500), kScaledOffTheMapCentres, countOf(kScaledOffTheMapCentres)},
};

TrackLabelSet makeLayout(const GoldenLayout& g) {
  Lcg rng{g.seed};
  TrackLabelSet set;
  const float margin = g.offMap ? 0.2f : 0.05f;
  std::vector<std::pair<float, float>> anchors;
  for (int a = 0; a < g.anchors; ++a)
    anchors.push_back({rng.between(-margin + 0.1f, 1.0f + margin - 0.1f), rng.between(-margin + 0.1f, 1.0f + margin - 0.1f)});
  for (int i = 0; i < g.labels; ++i) {
    TrackLabel label{};
    std::strncpy(label.name, kNames[rng.pick(8)], sizeof(label.name) - 1);
    if (g.anchors > 0) {
      const auto& a = anchors[static_cast<size_t>(rng.pick(g.anchors))];
      label.x = a.first + rng.between(-g.jitterPx, g.jitterPx) / g.size.x;
      label.y = a.second + rng.between(-g.jitterPx, g.jitterPx) / g.size.y;
    } else {
      label.x = rng.between(-margin, 1.0f + margin);
      label.y = rng.between(-margin, 1.0f + margin);
    }
    label.angle = kAngles[rng.pick(11)];
    label.scale = g.scaled ? rng.between(0.5f, 2.0f) : 1.0f;
    label.firstPoint = static_cast<int32_t>(set.pointX.size());
    label.pointCount = rng.pick(g.maxPoints + 1);
    for (int p = 0; p < label.pointCount; ++p) {
      set.pointX.push_back(label.x + rng.between(-60, 60) / g.size.x);
      set.pointY.push_back(label.y + rng.between(-60, 60) / g.size.y);
    }
    set.labels.push_back(label);
  }
  return set;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string asData(const GoldenLayout& g, const std::vector<ImVec2>& c) {
  std::string out = std::string("centres of ") + g.name + ":\n";
  char line[96];
  for (const ImVec2& p : c) {
    std::snprintf(line, sizeof line, "    {%af, %af},\n", static_cast<double>(p.x), static_cast<double>(p.y));
    out += line;
  }
  return out;
}

class LabelsGoldenTest : public ::testing::TestWithParam<GoldenLayout> {
 protected:
  void SetUp() override {
    makeHeadlessUiContext();
    ImGui::GetIO().DisplaySize = ImVec2(1024, 1024);
  }
  void TearDown() override { ImGui::DestroyContext(); }
};

void PrintTo(const GoldenLayout& g, std::ostream* os) { *os << g.name; }

TEST_P(LabelsGoldenTest, BothPassesGiveTheKeptCentresBitForBit) {
  const GoldenLayout& g = GetParam();
  auto window = std::make_unique<PopoutWindow>();
  atomicStore(window->trackLabelStyle.fontSizeMax, g.fontSizeMax);
  atomicStore(window->trackLabelStyle.avoidTrackLines, g.avoid);
  storeTrackLabels(*window, makeLayout(g));
  for (SpreadPass pass : {SpreadPass::Reference, SpreadPass::Fast}) {
    ImGui::NewFrame();
    const std::vector<ImVec2> got = layOutTrackLabels(*window, g.origin, g.size, pass);
    ImGui::Render();
    ASSERT_EQ(got.size(), g.count) << asData(g, got);
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(sameBits(got[i].x, g.centres[i].x) && sameBits(got[i].y, g.centres[i].y))
          << (pass == SpreadPass::Fast ? "fast" : "plain") << " pass, label " << i << ": got ("
          << got[i].x << ", " << got[i].y << "), kept (" << g.centres[i].x << ", " << g.centres[i].y
          << ")\n"
          << asData(g, got);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelsGoldenTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
