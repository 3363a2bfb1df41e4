// Whether a view's last track label layout still holds: its inputs compared
// bit for bit. Render thread.
#include "labels/track_label_reuse.h"

#include <cstring>

#include "core/track_label_types.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool sameLayoutInputs(const TrackLabelLayoutInputs& a, const TrackLabelLayoutInputs& b) {
  return sameBits(a.originX, b.originX) && sameBits(a.originY, b.originY) &&
         sameBits(a.width, b.width) && sameBits(a.height, b.height) && sameBits(a.scale, b.scale) &&
         sameBits(a.fontSizeMax, b.fontSizeMax) && a.spread == b.spread && a.avoid == b.avoid &&
         a.hideOverlaps == b.hideOverlaps && a.hasArea == b.hasArea && sameBits(a.areaMinX, b.areaMinX) &&
         sameBits(a.areaMinY, b.areaMinY) && sameBits(a.areaMaxX, b.areaMaxX) &&
         sameBits(a.areaMaxY, b.areaMaxY) && a.parallel == b.parallel &&
         a.font == b.font && sameBits(a.fontSize, b.fontSize) &&
         sameBits(a.fallbackAdvance, b.fallbackAdvance) && a.advanceCount == b.advanceCount &&
         a.advanceHash == b.advanceHash && a.fontGeneration == b.fontGeneration;
}

// TrackLabel is plain data without padding, and parsing zero-fills each name
// past its text, so equal labels have equal bytes.
bool sameLabelSet(const TrackLabelSet& a, const TrackLabelSet& b) {
  static_assert(sizeof(TrackLabel) == 64 + 6 * 4, "TrackLabel has no padding");
  return sameBytes(a.labels, b.labels) && sameBytes(a.pointX, b.pointX) && sameBytes(a.pointY, b.pointY);
}
