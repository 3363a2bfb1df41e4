// Lays out (or reuses the view's unchanged layout) and draws a window's track
// labels into a UI draw list, every frame. Render thread; holds the window's
// trackLabelsMutex only to take the current label set.
#pragma once
#include <vector>

#include "core/popout_window.h"
#include "imgui.h"
#include "labels/track_label_spread.h"

// Reuses the view's last layout when nothing it was made from has changed.
// scale is the view's (1 at 96 DPI): font sizes, line weights and the
// layout's distances are their 96 DPI ones times it.
void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                     float scale = 1.0f);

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
                                      SpreadPass pass, float scale = 1.0f);
