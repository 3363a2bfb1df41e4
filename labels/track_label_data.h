// Parsing of the host's track label arrays into a label set, and its swap into
// a window record. Host thread; the render thread takes the current set under
// trackLabelsMutex.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/popout_window.h"

// The host's arrays, as passed to KXPOPOUT_SetTrackLabels.
struct TrackLabelInput {
  const char16_t* names;
  const float* labelX;
  const float* labelY;
  const float* pointX;
  const float* pointY;
  const int32_t* firstPoint;
  const int32_t* pointCount;
  const float* angle;
  const float* scale;  // may be null: every label gets 1.0
  int32_t count;
};

// What the layout can place. Beyond these a label is left out of the set:
// anchors and points more than ten thousand map sizes away, angles whose
// float degrees no longer hold a direction, text scales past 64 times the
// font size (negative and non-finite values never pass).
constexpr float kLabelFractionLimit = 1.0e4f;
constexpr float kLabelAngleLimit = 1.0e6f;
constexpr float kLabelScaleLimit = 64.0f;

// Point count N: the largest run end (firstPoint plus pointCount, summed in 64
// bits) over all labels, in whatever order the runs lie. A run with a
// negative start or count, or ending beyond int32, adds nothing.
int64_t trackPointTotal(const int32_t* firstPoint, const int32_t* pointCount, int32_t count);

// Builds a complete label set; every stored run lies within the point arrays
// (a run that reaches outside them is dropped: pointCount 0, firstPoint 0).
// Labels outside the limits above, or whose run holds such a point, are not
// stored; the others keep their order.
TrackLabelSet parseTrackLabels(const TrackLabelInput& in);

// Makes the set the window's current one: allocated here, swapped in under
// trackLabelsMutex in constant time; the old set is freed after the lock is
// released (or by the frame still drawing it, when that frame ends).
void storeTrackLabels(PopoutWindow& window, TrackLabelSet&& set);

// The window's current set (null when it has none), taken under the lock.
std::shared_ptr<const TrackLabelSet> currentTrackLabels(PopoutWindow& window);
