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

// Point count N: the last label's firstPoint plus pointCount, summed in 64 bits.
// Negative or beyond int32 means no points.
int64_t trackPointTotal(const int32_t* firstPoint, const int32_t* pointCount, int32_t count);

// Builds a complete label set; every stored run lies within the point arrays
// (a run that reaches outside them is dropped: pointCount 0, firstPoint 0).
TrackLabelSet parseTrackLabels(const TrackLabelInput& in);

// Makes the set the window's current one: allocated here, swapped in under
// trackLabelsMutex in constant time; the old set is freed after the lock is
// released (or by the frame still drawing it, when that frame ends).
void storeTrackLabels(PopoutWindow& window, TrackLabelSet&& set);

// The window's current set (null when it has none), taken under the lock.
std::shared_ptr<const TrackLabelSet> currentTrackLabels(PopoutWindow& window);
