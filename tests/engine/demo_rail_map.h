// The demo's rail map: a small made-up line network drawn into RGBA8 pixels
// with the CPU, and the track labels that go with it. Pure functions, called
// on the demo's main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Pixels 0xAABBGGRR, row 0 at the top; the map turned by rotation degrees
// (clockwise) about its centre, as the host's camera would show it.
std::vector<uint32_t> drawRailMap(int width, int height, float rotationDegrees);

// Labels in the layout KXPOPOUT_SetTrackLabels takes: fractions of the map
// area, x from the left, y from the bottom.
struct RailMapLabels {
  std::wstring names;  // separated by '\n'
  std::vector<float> x, y, angle;
  std::vector<float> pointX, pointY;
  std::vector<int> firstPoint, pointCount;
  int count() const { return int(x.size()); }
};
RailMapLabels railMapLabels(int width, int height, float rotationDegrees);
