// Where a new window opens, over a table of saved rectangles on three
// monitors of different sizes: the primary one, a larger one above it and a
// smaller one left of it, with gaps between them that their bounding box
// covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "core/popout_window.h"
#include "window/window_placement.h"

namespace {

constexpr int32_t kNone = kNoSavedPosition;

// work areas; the primary one has a 40 px taskbar along its bottom
constexpr MonitorArea kPrimary{{0, 0, 1920, 1040}, true};
constexpr MonitorArea kAbove{{-320, -1440, 2240, 0}, false};
constexpr MonitorArea kLeft{{-1280, 0, 0, 1024}, false};
constexpr MonitorArea kMonitors[] = {kLeft, kPrimary, kAbove};  // the primary not first
constexpr FrameInsets kFrame{8, 31, 8, 8};                      // title bar 31 px high

constexpr CreationRect restored(int32_t x, int32_t y, int32_t w, int32_t h) {
  return CreationRect{false, x, y, w, h};
}
constexpr CreationRect systemPlaced(int32_t w, int32_t h) { return CreationRect{true, 0, 0, w, h}; }

TEST(WindowPlacement, SavedRectanglesOnThreeMonitors) {
  struct Case {
    const char* what;
    PlacementRequest request;  // x, y, saved width and height, requested width and height
    CreationRect expected;
  } cases[] = {
      {"on the primary", {100, 120, 900, 700, 640, 480}, restored(100, 120, 900, 700)},
      {"above the primary", {100, -500, 900, 700, 640, 480}, restored(100, -500, 900, 700)},
      {"left of the primary", {-1000, 200, 900, 700, 640, 480}, restored(-1000, 200, 900, 700)},
      {"at -1, -1", {-1, -1, 900, 700, 640, 480}, restored(-1, -1, 900, 700)},
      {"only windowX", {100, kNone, 900, 700, 640, 480}, systemPlaced(900, 700)},
      {"only windowY", {kNone, 100, 900, 700, 640, 480}, systemPlaced(900, 700)},
      {"no position, no size", {kNone, kNone, 0, 0, 640, 480}, systemPlaced(640, 480)},
      {"gap above the left one", {-1200, -800, 900, 700, 640, 480}, systemPlaced(900, 700)},
      {"gap below the left one", {-1000, 1030, 900, 700, 640, 480}, systemPlaced(900, 700)},
      {"across the left and primary", {-100, 500, 900, 700, 640, 480},
       restored(-100, 500, 900, 700)},
      {"far away, large: clamped", {5000, 5000, 2600, 1600, 640, 480}, systemPlaced(1920, 1040)},
      {"requested larger than the primary", {kNone, kNone, 0, 0, 3000, 2000},
       systemPlaced(1920, 1040)},
      // rectangles saved by earlier versions
      {"minimised", {-32000, -32000, 160, 24, 640, 480}, systemPlaced(640, 480)},
      {"maximised on the primary", {-8, -8, 1936, 1056, 640, 480}, restored(-8, -8, 1936, 1056)},
      {"no width", {100, 120, -5, 700, 640, 480}, restored(100, 120, 640, 700)},
      {"int32 limits", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 640, 480},
       systemPlaced(1920, 1040)},
      {"int32 minimum is no position", {INT32_MIN + 1, INT32_MIN, 900, 700, 640, 480},
       systemPlaced(900, 700)},
  };
  for (const Case& c : cases) {
    const CreationRect got = chooseCreationRect(c.request, kMonitors, std::size(kMonitors), kFrame);
    EXPECT_EQ(got.systemPlaces, c.expected.systemPlaces) << c.what;
    if (!c.expected.systemPlaces) {
      EXPECT_EQ(got.x, c.expected.x) << c.what;
      EXPECT_EQ(got.y, c.expected.y) << c.what;
    }
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
  }
}

// Reachable: half the title bar's height (16 of 31 px) and 200 px of its
// width, or all of a narrower window's, on one monitor's work area.
TEST(WindowPlacement, TitleBarReachableAtTheWorkAreaEdges) {
  struct Case {
    int32_t x, y, width;
    bool kept;
  } cases[] = {
      {100, -1440 - 15, 900, true},  // the monitor above: its top edge
      {100, -1440 - 16, 900, false},
      {100, 1040 - 16, 900, true},  // the primary's taskbar
      {100, 1040 - 15, 900, false},
      {2240 - 200, -500, 900, true},  // the monitor above: its right edge
      {2240 - 199, -500, 900, false},
      {-1280 - 900 + 200, 300, 900, true},  // the left monitor: its left edge
      {-1280 - 900 + 199, 300, 900, false},
      {1920 - 150, 300, 150, true},  // narrower than 200: all of it
      {1920 - 149, 300, 150, false},
  };
  for (const Case& c : cases) {
    const CreationRect got = chooseCreationRect(PlacementRequest{c.x, c.y, c.width, 500, 640, 480},
                                                kMonitors, std::size(kMonitors), kFrame);
    EXPECT_EQ(!got.systemPlaces, c.kept) << c.x << ", " << c.y << " width " << c.width;
  }
}

TEST(WindowPlacement, ASavedSizeWithoutUsableClientAreaGivesWayToTheRequestedSize) {
  struct Case {
    int32_t width, height, expectedWidth, expectedHeight;
  } cases[] = {
      {16 + 32, 39 + 32, 48, 71},  // 32 by 32 client pixels: kept
      {16 + 31, 500, 640, 480},    // too narrow: the requested size in both directions
      {900, 39 + 31, 640, 480},
      {0, 39 + 31, 640, 480},
      {900, 0, 900, 480},  // an absent height takes the requested one alone
  };
  for (const Case& c : cases) {
    const CreationRect got = chooseCreationRect(
        PlacementRequest{100, 100, c.width, c.height, 640, 480}, kMonitors, std::size(kMonitors), kFrame);
    EXPECT_EQ(got.width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(got.height, c.expectedHeight) << c.width << "x" << c.height;
  }
}

// What the system may report in odd cases: no frame (its insets could not
// be had), a primary monitor without a work area, a host size of 0.
TEST(WindowPlacement, DegenerateFramesMonitorsAndSizes) {
  constexpr FrameInsets kNoFrame{0, 0, 0, 0};
  const MonitorArea kEmptyPrimary[] = {{{0, 0, 0, 0}, true}, kAbove};
  // monitors reaching the int32 ends, where a missing coordinate's value lies
  const MonitorArea kAtTheEnds[] = {{{INT32_MIN, INT32_MIN, INT32_MIN + 1920, INT32_MIN + 1040}, false},
                                    {{0, 0, 1920, 1040}, true}};
  const struct {
    const char* what;
    PlacementRequest request;
    const MonitorArea* monitors;
    size_t count;
    FrameInsets frame;
    CreationRect expected;
  } cases[] = {
      // a title bar of at least one pixel must still lie on the work area
      {"no frame, at the work area's last row", {100, 1039, 900, 700, 640, 480}, kMonitors, 3, kNoFrame,
       restored(100, 1039, 900, 700)},
      {"no frame, just below the work area", {100, 1040, 900, 700, 640, 480}, kMonitors, 3, kNoFrame,
       systemPlaced(900, 700)},
      // a window of no width has no title bar on any monitor
      {"a width of 0", {100, 100, 0, 0, 0, 480}, kMonitors, 3, kFrame, systemPlaced(0, 480)},
      {"only windowX, on a monitor at the int32 minimum", {INT32_MIN + 100, kNone, 900, 700, 640, 480},
       kAtTheEnds, 2, kFrame, systemPlaced(900, 700)},
      {"only windowY, on a monitor at the int32 minimum", {kNone, INT32_MIN + 100, 900, 700, 640, 480},
       kAtTheEnds, 2, kFrame, systemPlaced(900, 700)},
      {"both, on a monitor at the int32 minimum", {INT32_MIN + 100, INT32_MIN + 100, 900, 700, 640, 480},
       kAtTheEnds, 2, kFrame, restored(INT32_MIN + 100, INT32_MIN + 100, 900, 700)},
      {"an empty primary work area", {kNone, kNone, 0, 0, 640, 480}, kEmptyPrimary, 2, kFrame,
       systemPlaced(640, 480)},
  };
  for (const auto& c : cases) {
    const CreationRect got = chooseCreationRect(c.request, c.monitors, c.count, c.frame);
    EXPECT_EQ(got.systemPlaces, c.expected.systemPlaces) << c.what;
    if (!c.expected.systemPlaces) {
      EXPECT_EQ(got.x, c.expected.x) << c.what;
      EXPECT_EQ(got.y, c.expected.y) << c.what;
    }
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
  }
}

TEST(WindowPlacement, WithoutMonitorsTheSystemPlacesItUnclamped) {
  const CreationRect got =
      chooseCreationRect(PlacementRequest{100, 100, 5000, 4000, 640, 480}, nullptr, 0, kFrame);
  EXPECT_TRUE(got.systemPlaces);
  EXPECT_EQ(got.width, 5000);
  EXPECT_EQ(got.height, 4000);
}

}  // namespace
