// Where a new pop-out window opens (see window_placement.h). 64-bit sums
// throughout: saved values come from a file and may be anywhere in int32.
#include "window/window_placement.h"

#include <algorithm>

#include "core/popout_window.h"

namespace {

bool usableSize(int32_t saved, int64_t frame) {
  return saved <= 0 || int64_t{saved} - frame >= kUsableClientPixels;
}

bool titleBarReachable(int64_t x, int64_t y, int64_t width, const MonitorArea* monitors,
                       size_t count, const FrameInsets& frame) {
  const int64_t titleHeight = std::max<int64_t>(1, frame.top);
  const int64_t needWidth = std::max<int64_t>(1, std::min<int64_t>(kReachableTitleWidth, width));
  const int64_t needHeight = (titleHeight + 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    const ScreenRect& work = monitors[i].work;
    const int64_t across = std::min<int64_t>(x + width, work.right) - std::max<int64_t>(x, work.left);
    const int64_t down = std::min<int64_t>(y + titleHeight, work.bottom) - std::max<int64_t>(y, work.top);
    if (across >= needWidth && down >= needHeight) return true;
  }
  return false;
}

}  // namespace

CreationRect chooseCreationRect(const PlacementRequest& request, const MonitorArea* monitors,
                                size_t count, const FrameInsets& frame) noexcept {
  // a saved size too small in one direction is no size the user chose
  const bool savedUsable = usableSize(request.savedWidth, int64_t{frame.left} + frame.right) &&
                           usableSize(request.savedHeight, int64_t{frame.top} + frame.bottom);
  const int32_t width =
      savedUsable && request.savedWidth > 0 ? request.savedWidth : request.requestedWidth;
  const int32_t height =
      savedUsable && request.savedHeight > 0 ? request.savedHeight : request.requestedHeight;
  // x and y only together: one alone would leave the other to the system,
  // which takes the default as a coordinate
  if (request.savedX != kNoSavedPosition && request.savedY != kNoSavedPosition &&
      titleBarReachable(request.savedX, request.savedY, width, monitors, count, frame)) {
    return CreationRect{false, request.savedX, request.savedY, width, height};
  }
  const MonitorArea* primary = nullptr;
  for (size_t i = 0; i < count && primary == nullptr; ++i)
    if (monitors[i].primary) primary = &monitors[i];
  if (primary == nullptr) return CreationRect{true, 0, 0, width, height};
  const int64_t workWidth = int64_t{primary->work.right} - primary->work.left;
  const int64_t workHeight = int64_t{primary->work.bottom} - primary->work.top;
  CreationRect place{true, 0, 0, width, height};
  if (workWidth > 0) place.width = static_cast<int32_t>(std::min<int64_t>(width, workWidth));
  if (workHeight > 0) place.height = static_cast<int32_t>(std::min<int64_t>(height, workHeight));
  return place;
}
