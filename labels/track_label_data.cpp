// Track label sets from the host: parsed and copied outside the window's
// lock, swapped in under it. Host thread.
#include "labels/track_label_data.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "core/text_utf8.h"

int64_t trackPointTotal(const int32_t* firstPoint, const int32_t* pointCount, int32_t count) {
  if (count <= 0) return 0;
  const int64_t n = int64_t{firstPoint[count - 1]} + int64_t{pointCount[count - 1]};
  if (n <= 0 || n > std::numeric_limits<int32_t>::max()) return 0;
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

}  // namespace

TrackLabelSet parseTrackLabels(const TrackLabelInput& in) {
  TrackLabelSet set;
  if (in.names == nullptr || in.count <= 0 || !hasLabelArrays(in)) return set;

  int64_t total = trackPointTotal(in.firstPoint, in.pointCount, in.count);
  if (in.pointX == nullptr || in.pointY == nullptr) total = 0;

  set.labels.reserve(static_cast<size_t>(in.count));
  const char16_t* cursor = in.names;
  for (int32_t i = 0; i < in.count; ++i) {
    const size_t length = utf16EntryLength(cursor);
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
    set.labels.push_back(label);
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
