// The track label sets of the label benchmarks and of the tests that hold a
// property over all of them: labels spread over the map, clustered in
// yards, piled on one anchor, and a rail network as a game sends it. Pure
// functions, on the caller's thread; the same set in the native and the
// Windows builds.
#pragma once
#include "core/track_label_types.h"

enum class LabelSetShape {
  Spread,     // anchors anywhere on the map
  Clustered,  // 25 labels to an anchor, a few pixels apart, as at a busy yard
  Pile,       // every label on one anchor
  // A dozen lines wandering across the map, stations along them with 1 to 6
  // labels each a few pixels apart along the track, each label turned to its
  // track and given the points of its own track near the station; a
  // station's name label larger than its industries'.
  Network,
};

const char* labelSetName(LabelSetShape shape);

// n labels for a map of width by height pixels (their fractions are of that).
TrackLabelSet makeLabelSet(LabelSetShape shape, int n, float width, float height, unsigned seed);
