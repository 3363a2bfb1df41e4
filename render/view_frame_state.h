// What the render thread keeps of one view between its frames: the last
// track label layout, the UI context and the keyboard with the list filters.
// The record (core/popout_window.h) holds it without knowing it; it is made
// at the view's first frame and goes with the record.
#pragma once
#include <memory>

#include "core/popout_window.h"
#include "labels/track_label_reuse.h"
#include "render/ui_view.h"
#include "ui/view_keys.h"

// A pop-out window's labels kept as a picture (render/label_layer.h).
struct LabelLayer;

struct ViewFrameState {
  TrackLabelLayout trackLabelLayout;  // this view's last layout; render thread only
  UiView uiView;  // this view's UI context (render thread); released after the record goes
  ViewKeys viewKeys;  // its keyboard and list filters; render thread
  // made at the first frame whose labels are the last ones again; its
  // Direct3D objects are released on the render thread
  std::shared_ptr<LabelLayer> labelLayer;
};

// Render thread: the view's state, made at its first use (the only
// allocation; std::bad_alloc when even that fails). Later frames only read
// the pointer.
ViewFrameState& viewFrameState(PopoutWindow& window);
// The same for the start of a frame, before the UI library's NewFrame:
// null when it could not be made, and the frame then draws no UI.
ViewFrameState* tryViewFrameState(PopoutWindow& window) noexcept;
