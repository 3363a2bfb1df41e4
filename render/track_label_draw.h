// Lays out (or reuses the view's unchanged layout) and draws (or copies the
// view's last drawing of it) a window's track labels into a UI draw list,
// every frame. Render thread; holds the window's trackLabelsMutex only to
// take the current label set.
#pragma once
#include <vector>

#include "core/popout_window.h"
#include "imgui.h"
#include "labels/track_label_hide.h"
#include "labels/track_label_spread.h"

// Where a view shows its labels and how strongly. With an area (the map
// area less the toolbar strip along its bottom), labels and leader lines are
// clipped to it, and after the layout a label whose box crosses its edge is
// moved just inside it. alpha (0 to 1) multiplies every label colour's alpha:
// the overlay's labels fade with its map image.
struct TrackLabelView {
  bool hasArea = false;
  ImVec2 areaMin{0.0f, 0.0f}, areaMax{0.0f, 0.0f};
  float alpha = 1.0f;
};

// A view's labels in the part of its map area above the toolbar strip
// (stripHeight pixels along the bottom edge).
TrackLabelView labelsAboveStrip(ImVec2 origin, ImVec2 size, float stripHeight, float alpha = 1.0f);

// Reuses the view's last layout when nothing it was made from has changed,
// and then its last vertices and indices when the draw list's state, the
// fonts and the glyphs are as they were.
// scale is the view's (1 at 96 DPI): font sizes, line weights and the
// layout's distances are their 96 DPI ones times it.
void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                     float scale = 1.0f, const TrackLabelView& view = TrackLabelView{});

// A fresh layout with either spreading pass, leaving the view's saved layout
// alone: the frames use the fast one with kSpreadWorkCap; the plain one
// stays for tests and the benchmark, which compare the two (and both with a
// reused layout). The plain pass has no cap.
enum class SpreadPass { Reference, Fast };
void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass, uint64_t workCap = kSpreadWorkCap, float scale = 1.0f);

// The layout alone, as a frame computes it before drawing (afresh, with the
// frames' work cap for the fast pass): each label's final box centre, in
// label order; empty when a frame would draw nothing. Inside a UI frame.
// Tests hold every build's arithmetic to fixed layouts through it.
std::vector<ImVec2> layOutTrackLabels(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                      SpreadPass pass, float scale = 1.0f,
                                      const TrackLabelView& view = TrackLabelView{});

// The text boxes of the labels whose texts a frame draws (laid out afresh
// as the frames do), in label order; with hiding on, only those kept. Tests
// and the benchmark check them against each other. Inside a UI frame.
std::vector<LabelTextBox> drawnTrackLabelTexts(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                               float scale = 1.0f,
                                               const TrackLabelView& view = TrackLabelView{});
