// The render thread's part of a view's record, made on its first use there.
#include "render/view_frame_state.h"

#include <new>

// Runs wherever the record's last reference drops, like the members it
// replaces: the UI view hands its context to the render thread.
void ViewFrameStateDelete::operator()(ViewFrameState* state) const noexcept { delete state; }

ViewFrameState& viewFrameState(PopoutWindow& window) {
  if (!window.frameState) window.frameState.reset(new ViewFrameState());
  return *window.frameState;
}

ViewFrameState* tryViewFrameState(PopoutWindow& window) noexcept {
  if (!window.frameState) window.frameState.reset(new (std::nothrow) ViewFrameState());
  return window.frameState.get();
}
