// Lays out (or reuses the view's unchanged layout) and draws (or copies the
// view's last drawing of it) a window's track labels into a UI draw list,
// every frame. Render thread; holds the window's trackLabelsMutex only to
// take the current label set. What tests and the benchmark call besides is
// in render/track_label_testing.h.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"

// Where a view shows its labels and how strongly. With an area (the map
// area less the toolbar strip along its bottom), labels and leader lines are
// clipped to it, and after the layout a label whose box crosses its edge is
// moved just inside it. alpha (0 to 1) multiplies every label colour's alpha:
// the overlay's labels fade with its map image.
struct TrackLabelView {
  bool hasArea = false;
  ImVec2 areaMin{0.0f, 0.0f}, areaMax{0.0f, 0.0f};
  float alpha = 1.0f;
  // The caller keeps a picture of the view's last drawing: a frame whose
  // labels are that drawing again copies nothing and only says so.
  bool drawingKept = false;
};

// A view's labels in the part of its map area above the toolbar strip
// (stripHeight pixels along the bottom edge).
TrackLabelView labelsAboveStrip(ImVec2 origin, ImVec2 size, float stripHeight, float alpha = 1.0f);

// Reuses the view's last layout when nothing it was made from has changed,
// and then its last vertices and indices when the draw list's state, the
// fonts and the glyphs are as they were.
// scale is the view's (1 at 96 DPI): font sizes, line weights and the
// layout's distances are their 96 DPI ones times it.
// True when what it added is the view's last drawing again, vertex for
// vertex: a frame may then show a picture it kept of that drawing instead.
bool DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                     float scale = 1.0f, const TrackLabelView& view = TrackLabelView{});
