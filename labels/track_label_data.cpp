// Track label sets from the host: parsed and copied outside the window's
// lock, swapped in under it. Host thread.
#include "labels/track_label_data.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "core/host_numbers.h"
#include "core/text_utf8.h"

int64_t trackPointTotal(const int32_t* firstPoint, const int32_t* pointCount, int32_t count) {
  // The host need not lay the runs out in label order: the arrays reach as
  // far as the run that ends last, whichever label it belongs to.
  int64_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (firstPoint[i] < 0 || pointCount[i] < 0) continue;  // no run: dropped
    const int64_t end = int64_t{firstPoint[i]} + int64_t{pointCount[i]};
    if (end <= std::numeric_limits<int32_t>::max() && end > n) n = end;
  }
  return n;
}

namespace {

bool runInside(int32_t first, int32_t count, int64_t total) {
  return first >= 0 && count >= 0 && int64_t{first} + int64_t{count} <= total;
}

// The per-label arrays are required by the interface; a host that passes null
// anyway gets an empty set rather than a crash.
bool hasLabelArrays(const TrackLabelInput& in) {
  return in.labelX && in.labelY && in.firstPoint && in.pointCount && in.angle;
}

bool usablePosition(float x, float y) {
  return finiteWithin(x, kLabelFractionLimit) && finiteWithin(y, kLabelFractionLimit);
}

// Labels the layout could not place are left out here, where they enter:
// a NaN, infinite or huge position, angle or scale would reach the UI
// library's float-to-int conversions. badBefore[k] counts the unusable
// points among the first k, so a run is checked in one step; it is empty
// when every point is usable. A run outside the points is dropped anyway.
bool usableLabel(const TrackLabelInput& in, int32_t i, int64_t total,
                 const std::vector<int32_t>& badBefore) {
  if (!usablePosition(in.labelX[i], in.labelY[i])) return false;
  if (!finiteWithin(in.angle[i], kLabelAngleLimit)) return false;
  const float scale = in.scale ? in.scale[i] : 1.0f;
  if (!(scale >= 0.0f && scale <= kLabelScaleLimit)) return false;
  if (badBefore.empty() || !runInside(in.firstPoint[i], in.pointCount[i], total)) return true;
  const size_t first = static_cast<size_t>(in.firstPoint[i]);
  return badBefore[first + static_cast<size_t>(in.pointCount[i])] == badBefore[first];
}

}  // namespace

TrackLabelSet parseTrackLabels(const TrackLabelInput& in) {
  TrackLabelSet set;
  if (in.names == nullptr || in.count <= 0 || !hasLabelArrays(in)) return set;

  int64_t total = trackPointTotal(in.firstPoint, in.pointCount, in.count);
  if (in.pointX == nullptr || in.pointY == nullptr) total = 0;

  std::vector<int32_t> badBefore;
  for (int64_t p = 0; p < total; ++p) {
    if (usablePosition(in.pointX[p], in.pointY[p])) continue;
    if (badBefore.empty()) badBefore.assign(static_cast<size_t>(total) + 1, 0);
    badBefore[static_cast<size_t>(p) + 1] = 1;
  }
  for (size_t k = 1; k < badBefore.size(); ++k) badBefore[k] += badBefore[k - 1];

  set.labels.reserve(static_cast<size_t>(in.count));
  const char16_t* cursor = in.names;
  for (int32_t i = 0; i < in.count; ++i) {
    const size_t length = utf16EntryLength(cursor);
    const bool usable = usableLabel(in, i, total, badBefore);
    TrackLabel label;
    std::memset(&label, 0, sizeof label);
    utf16ToUtf8(cursor, length, label.name, sizeof label.name);
    label.x = in.labelX[i];
    label.y = in.labelY[i];
    label.angle = in.angle[i];
    label.scale = in.scale ? in.scale[i] : 1.0f;
    if (runInside(in.firstPoint[i], in.pointCount[i], total)) {
      label.firstPoint = in.firstPoint[i];
      label.pointCount = in.pointCount[i];
    }
    if (usable) set.labels.push_back(label);
    // past the '\n'; on the NUL the cursor stays, so later labels get empty names
    if (cursor[length] == u'\n') cursor += length + 1;
    else cursor += length;
  }

  if (total > 0) {
    set.pointX.assign(in.pointX, in.pointX + total);
    set.pointY.assign(in.pointY, in.pointY + total);
  }
  return set;
}

void storeTrackLabels(PopoutWindow& window, TrackLabelSet&& set) {
  std::shared_ptr<const TrackLabelSet> fresh;
  if (!set.labels.empty()) fresh = std::make_shared<const TrackLabelSet>(std::move(set));
  {
    std::lock_guard<std::mutex> lock(window.trackLabelsMutex);
    window.trackLabels.swap(fresh);
  }
  // fresh now holds the old set; the last reference frees it, outside the lock
}

std::shared_ptr<const TrackLabelSet> currentTrackLabels(PopoutWindow& window) {
  std::lock_guard<std::mutex> lock(window.trackLabelsMutex);
  return window.trackLabels;
}
