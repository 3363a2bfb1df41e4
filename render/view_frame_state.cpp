// The render thread's part of a view's record, made on its first use there.
#include "render/view_frame_state.h"

#include <memory>

// One allocation for the state and its count. The deleter made here runs
// wherever the record's last reference drops: the UI view hands its context
// to the render thread.
ViewFrameState& viewFrameState(PopoutWindow& window) {
  if (!window.frameState) window.frameState = std::make_shared<ViewFrameState>();
  return *window.frameState;
}

ViewFrameState* tryViewFrameState(PopoutWindow& window) noexcept {
  if (!window.frameState) {
    try {
      window.frameState = std::make_shared<ViewFrameState>();
    } catch (...) {
      return nullptr;
    }
  }
  return window.frameState.get();
}
