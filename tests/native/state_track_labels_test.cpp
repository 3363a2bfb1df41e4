// Track label sets, style and switch through the exports, on a registered
// window record of the test's own.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/window_registry.h"
#include "support/registered_window.h"
#include "labels/track_label_data.h"
#include "vantor_native.h"

namespace {

// The base fixture supplies the registered record w and its id. The member is a reference to w
// itself, not a second WindowRef, so it follows whatever the base assigns to w.
struct LabelWindow : RegisteredWindowTest {
  WindowRef& window = w;

  // a copy of the window's current set (empty when it has none)
  TrackLabelSet stored() {
    // Holding the shared pointer keeps the set alive while it is copied, even if another set
    // replaces it meanwhile.
    const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(*window);
    return set ? *set : TrackLabelSet{};
  }

  std::vector<std::string> names() {
    std::vector<std::string> out;
    // Each name is read up to its first zero byte, so this relies on the stored names being
    // terminated.
    for (const TrackLabel& l : stored().labels) out.emplace_back(l.name);
    return out;
  }
};

// One label's points, from first up to but not including first + count. The comparison is there
// for EXPECT_EQ.
struct PointRun {
  int first, count;
  bool operator==(const PointRun& o) const { return first == o.first && count == o.count; }
};

struct LabelCase {
  const char* what;
  const char16_t* names;
  int count;
  std::vector<PointRun> runs;  // the host's firstPoint and pointCount per label
  std::vector<std::string> expectNames;
  std::vector<PointRun> expectRuns;
  // N, the number of points copied for each axis.
  size_t expectPoints;
};

// N is the largest first + count among the valid runs: {3, 2} and {0, 3} end at 5 and 3, so five
// points are kept. A run with a negative part, or an end beyond int32, is left out of N and stored
// as {0, 0}, but its label stays. The number of labels follows count and not the names: missing
// names are empty and surplus ones are ignored.
TEST_F(LabelWindow, ParsesNamesAndKeepsRunsInsideThePoints) {
  const LabelCase cases[] = {
      {"three names", u"A\nB\nC", 3, {{0, 2}, {2, 1}, {3, 2}}, {"A", "B", "C"},
       {{0, 2}, {2, 1}, {3, 2}}, 5},
      {"fewer names than count", u"A\nB", 3, {{0, 1}, {1, 1}, {2, 1}}, {"A", "B", ""},
       {{0, 1}, {1, 1}, {2, 1}}, 3},
      {"two names each followed by LF, count 3", u"A\nB\n", 3, {{0, 1}, {1, 1}, {2, 2}},
       {"A", "B", ""}, {{0, 1}, {1, 1}, {2, 2}}, 4},
      {"more names than count", u"A\nB\nC", 2, {{0, 1}, {1, 3}}, {"A", "B"}, {{0, 1}, {1, 3}}, 4},
      {"CR before LF stays in the name", u"Mill\r\nDock", 2, {{0, 1}, {1, 1}},
       {"Mill\r", "Dock"}, {{0, 1}, {1, 1}}, 2},
      {"empty names", u"\n\nC", 3, {{0, 0}, {0, 0}, {0, 1}}, {"", "", "C"},
       {{0, 0}, {0, 0}, {0, 1}}, 1},
      {"labels without points", u"A\nB", 2, {{0, 0}, {0, 0}}, {"A", "B"}, {{0, 0}, {0, 0}}, 0},
      // N is the largest run end, not the last label's
      {"runs out of label order are all kept", u"A\nB", 2, {{3, 2}, {0, 3}}, {"A", "B"},
       {{3, 2}, {0, 3}}, 5},
      {"runs in reverse order", u"A\nB", 2, {{2, 2}, {0, 2}}, {"A", "B"}, {{2, 2}, {0, 2}}, 4},
      {"the last label without points", u"A\nB\nC", 3, {{0, 2}, {2, 3}, {0, 0}},
       {"A", "B", "C"}, {{0, 2}, {2, 3}, {0, 0}}, 5},
      {"negative firstPoint is dropped", u"A\nB", 2, {{-1, 2}, {0, 2}}, {"A", "B"},
       {{0, 0}, {0, 2}}, 2},
      {"negative pointCount is dropped", u"A\nB", 2, {{0, -3}, {0, 2}}, {"A", "B"},
       {{0, 0}, {0, 2}}, 2},
      {"a negative count adds nothing to N", u"A\nB", 2, {{0, 1}, {0, -5}}, {"A", "B"},
       {{0, 1}, {0, 0}}, 1},
      // its end (4) lies inside the host's arrays, which hold one point only
      {"a negative firstPoint adds nothing to N", u"A\nB", 2, {{-1, 5}, {0, 1}}, {"A", "B"},
       {{0, 0}, {0, 1}}, 1},
      {"N beyond int32 means no points", u"A", 1, {{INT_MAX, 1}}, {"A"}, {{0, 0}}, 0},
      {"a run ending beyond int32 adds nothing to N", u"A\nB", 2, {{0, 2}, {INT_MAX, 1}},
       {"A", "B"}, {{0, 2}, {0, 0}}, 2},
      // summed in 32 bits this wraps to INT_MAX and would copy 2^31 points
      {"N that wraps to a huge positive in 32 bits", u"A", 1, {{INT_MIN, -1}}, {"A"},
       {{0, 0}}, 0},
  };
  for (const auto& c : cases) {
    const size_t n = c.runs.size();
    std::vector<float> lx(n), ly(n), angle(n), scale(n);
    std::vector<int> first(n), count(n);
    // Position, angle and scale differ from label to label and from each other, so that arrays
    // mixed up or shifted by one would show.
    for (size_t i = 0; i < n; ++i) {
      lx[i] = 0.1f * i;
      ly[i] = 0.2f * i;
      angle[i] = 10.0f * i;
      scale[i] = 0.5f + i;
      first[i] = c.runs[i].first;
      count[i] = c.runs[i].count;
    }
    // Eight points on each axis, more than the five any case expects to be copied. X starts at 100
    // and y at 200, so exchanged axes would show.
    std::vector<float> px(8), py(8);
    for (int i = 0; i < 8; ++i) {
      px[i] = 100.0f + i;
      py[i] = 200.0f + i;
    }
    KXPOPOUT_SetTrackLabels(id, c.names, lx.data(), ly.data(), px.data(), py.data(), first.data(),
                            count.data(), angle.data(), scale.data(), c.count);

    const TrackLabelSet set = stored();
    const auto& labels = set.labels;
    // An assertion and not an expectation, because the loop below indexes the case's lists by the
    // stored labels.
    ASSERT_EQ(labels.size(), c.expectNames.size()) << c.what;
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(std::string(labels[i].name), c.expectNames[i]) << c.what << " #" << i;
      EXPECT_EQ(labels[i].x, lx[i]) << c.what;
      EXPECT_EQ(labels[i].y, ly[i]) << c.what;
      EXPECT_EQ(labels[i].angle, angle[i]) << c.what;
      EXPECT_EQ(labels[i].scale, scale[i]) << c.what;
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((PointRun{labels[i].firstPoint, labels[i].pointCount}), c.expectRuns[i])
          << c.what << " #" << i;
    }
    // Both axes must hold exactly N points: the loop below indexes them together.
    ASSERT_EQ(set.pointX.size(), c.expectPoints) << c.what;
    ASSERT_EQ(set.pointY.size(), c.expectPoints) << c.what;
    for (size_t i = 0; i < c.expectPoints; ++i) {
      EXPECT_EQ(set.pointX[i], px[i]) << c.what;
      EXPECT_EQ(set.pointY[i], py[i]) << c.what;
    }
  }
}

TEST_F(LabelWindow, NullNamesOrNoCountEmptiesTheSetAndReadsNothingElse) {
  const float one[] = {0.5f};
  const int zero[] = {0};
  const struct {
    const char* what;
    const char16_t* names;
    int count;
  } cases[] = {{"names null", nullptr, 2}, {"count 0", u"A", 0}, {"count negative", u"A", -4}};
  for (const auto& c : cases) {
    // Each round starts from a set with one label, otherwise an already empty set would pass
    // without having been emptied.
    KXPOPOUT_SetTrackLabels(id, u"A", one, one, one, one, zero, zero, one, nullptr, 1);
    ASSERT_EQ(names().size(), 1u);
    // every other array null: reading one would fault
    KXPOPOUT_SetTrackLabels(id, c.names, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, c.count);
    const TrackLabelSet set = stored();
    EXPECT_TRUE(set.labels.empty()) << c.what;
    EXPECT_TRUE(set.pointX.empty()) << c.what;
    EXPECT_TRUE(set.pointY.empty()) << c.what;
  }
}

TEST_F(LabelWindow, ScaleNullGivesOneAndNoPointArraysAreNeededWithoutPoints) {
  const float lx[] = {0.1f, 0.2f}, ly[] = {0.3f, 0.4f}, angle[] = {5.0f, 6.0f};
  // Both runs are empty, so N is 0 and the null point arrays are never needed. The null scale
  // array stands for a scale of 1 on each label.
  const int first[] = {0, 0}, count[] = {0, 0};
  KXPOPOUT_SetTrackLabels(id, u"A\nB", lx, ly, nullptr, nullptr, first, count, angle, nullptr, 2);
  const TrackLabelSet set = stored();
  ASSERT_EQ(set.labels.size(), 2u);
  for (const TrackLabel& l : set.labels) EXPECT_EQ(l.scale, 1.0f);
  EXPECT_TRUE(set.pointX.empty());
}

// Runs that reach into points the host did not pass: the labels stay, with
// no points, and nothing is read through the missing array.
TEST_F(LabelWindow, OneMissingPointArrayMeansNoPoints) {
  const float lx[] = {0.1f, 0.2f}, ly[] = {0.3f, 0.4f}, angle[] = {5.0f, 6.0f};
  const float points[] = {0.5f, 0.6f, 0.7f};
  // The runs end at 1 and 3, so N would be 3 if both arrays were there.
  const int first[] = {0, 1}, count[] = {1, 2};
  // Each axis is missing in turn; the array that is present must not be kept alone.
  for (bool xMissing : {true, false}) {
    KXPOPOUT_SetTrackLabels(id, u"A\nB", lx, ly, xMissing ? nullptr : points, xMissing ? points : nullptr,
                            first, count, angle, nullptr, 2);
    const TrackLabelSet set = stored();
    ASSERT_EQ(set.labels.size(), 2u) << xMissing;
    // The runs have to be emptied along with the points, or they would index into empty vectors.
    for (const TrackLabel& l : set.labels) EXPECT_EQ((PointRun{l.firstPoint, l.pointCount}), (PointRun{0, 0}));
    EXPECT_TRUE(set.pointX.empty() && set.pointY.empty()) << xMissing;
  }
}

// The limit counts UTF-8 bytes, while the host sends UTF-16. After 62 letters a two-byte character
// would end at byte 64, so it is dropped whole and 62 bytes remain; after 60 letters a four-byte
// one, sent as a surrogate pair, leaves 60. Half a character would be invalid UTF-8.
TEST_F(LabelWindow, LongNamesAreCutAtACharacterBoundaryWithin63Bytes) {
  const struct {
    const char* what;
    std::u16string name;
    std::string expected;
  } cases[] = {
      {"63 bytes fit whole", std::u16string(63, u'a'), std::string(63, 'a')},
      {"64 bytes lose the last", std::u16string(64, u'a'), std::string(63, 'a')},
      {"two-byte character that does not fit", std::u16string(62, u'a') + u"\u00e9",
       std::string(62, 'a')},
      {"four-byte character that does not fit", std::u16string(60, u'a') + u"\U0001F682",
       std::string(60, 'a')},
  };
  const float f[] = {0.0f};
  const int z[] = {0};
  for (const auto& c : cases) {
    // A second name follows although count is 1, so bytes running on past the line feed into the
    // stored name would be seen.
    const std::u16string text = c.name + u"\nnext";
    KXPOPOUT_SetTrackLabels(id, text.c_str(), f, f, nullptr, nullptr, z, z, f, nullptr, 1);
    const TrackLabelSet set = stored();
    ASSERT_EQ(set.labels.size(), 1u);
    const TrackLabel& l = set.labels[0];
    EXPECT_EQ(std::string(l.name), c.expected) << c.what;
    // Not only the terminator but the rest of the array must be zero, so no part of a cut
    // character stays behind it.
    for (size_t i = c.expected.size(); i < sizeof l.name; ++i) EXPECT_EQ(l.name[i], 0) << c.what;
  }
}

// The switch and the set are independent: switching off discards nothing, so the host need not
// send the labels again to switch back on.
TEST_F(LabelWindow, EnabledSwitchKeepsTheLabelSet) {
  const float f[] = {0.0f};
  const int z[] = {0};
  KXPOPOUT_SetTrackLabels(id, u"Yard", f, f, nullptr, nullptr, z, z, f, nullptr, 1);
  KXPOPOUT_SetTrackLabelsEnabled(id, false);
  EXPECT_FALSE(window->trackLabelsEnabled.load());
  EXPECT_EQ(names(), std::vector<std::string>{"Yard"});
  KXPOPOUT_SetTrackLabelsEnabled(id, true);
  EXPECT_TRUE(window->trackLabelsEnabled.load());
  EXPECT_EQ(names(), std::vector<std::string>{"Yard"});
}

TEST_F(LabelWindow, UnregisteredIdChangesNothing) {
  const float f[] = {0.0f};
  const int z[] = {0};
  KXPOPOUT_SetTrackLabels(id, u"Kept", f, f, nullptr, nullptr, z, z, f, nullptr, 1);
  // Far above the ids handed out so far, so no record answers to it.
  const int unknown = id + 100000;
  KXPOPOUT_SetTrackLabels(unknown, u"X", f, f, nullptr, nullptr, z, z, f, nullptr, 1);
  KXPOPOUT_SetTrackLabelsEnabled(unknown, false);
  EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
  // This test never sets the switch on its own record, so true is the value it started with.
  EXPECT_TRUE(window->trackLabelsEnabled.load());
}

// Four calls whose switches follow bits 0 to 3 of the switch's position among
// the nine: any two switches swapped differ in one of the calls.
TEST_F(LabelWindow, StyleIsStoredFieldByFieldInArgumentOrder) {
  for (int bit = 0; bit < 4; ++bit) {
    // The switch at position 5 (binary 0101) is on in calls 0 and 2, the one at position 8 (1000)
    // only in call 3, and the one at position 0 in none. Nine positions need four bits, hence four
    // calls.
    auto on = [&](int position) { return ((position >> bit) & 1) != 0; };
    // The numbers run from 101 to 108 in the first call and from 401 to 408 in the last: different
    // within a call, so exchanged arguments show, and different between calls, so a field left
    // unwritten shows too.
    const float base = 100.0f * (bit + 1);
    KXPOPOUT_SetTrackLabelStyle(id, base + 1, base + 2, base + 3, on(0), on(1), on(2), on(3),
                                base + 4, base + 5, on(4), on(5), on(6), on(7), base + 6,
                                base + 7, on(8), base + 8);
    // A reference to the record's own style and not a copy: its fields are separate atomics, each
    // loaded by itself.
    const TrackLabelStyle& s = window->trackLabelStyle;
    EXPECT_EQ(s.fontSizeMax.load(), base + 1);
    EXPECT_EQ(s.lineWeight.load(), base + 2);
    EXPECT_EQ(s.hideBeyond.load(), base + 3);
    EXPECT_EQ(s.leaderLines.load(), on(0));
    EXPECT_EQ(s.spreadOverlapping.load(), on(1));
    EXPECT_EQ(s.parallelToTrack.load(), on(2));
    EXPECT_EQ(s.mergeSameName.load(), on(3));
    EXPECT_EQ(s.mergeBeyond.load(), base + 4);
    EXPECT_EQ(s.industryBeyond.load(), base + 5);
    EXPECT_EQ(s.showRepairTracks.load(), on(4));
    EXPECT_EQ(s.showDieselStands.load(), on(5));
    EXPECT_EQ(s.showCoalLoaders.load(), on(6));
    EXPECT_EQ(s.showInterchanges.load(), on(7));
    EXPECT_EQ(s.utilityHideBeyond.load(), base + 6);
    EXPECT_EQ(s.hideAllBeyond.load(), base + 7);
    EXPECT_EQ(s.avoidTrackLines.load(), on(8));
    // The smallest font size is the last argument, far from the largest one, which is the first
    // after the id.
    EXPECT_EQ(s.fontSizeMin.load(), base + 8);
  }
}

}  // namespace
