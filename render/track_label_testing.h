// Track label entry points for tests and the benchmark only: a fresh layout
// drawn with either spreading pass, and the layout itself as a frame makes
// it, without drawing. None of them touches the view's saved layout.
// Render thread (or a test's), inside a UI frame.
#pragma once
#include <cstdint>
#include <vector>

#include "core/popout_window.h"
#include "imgui.h"
#include "labels/track_label_hide.h"
#include "labels/track_label_layout.h"
#include "render/track_label_draw.h"

// A fresh layout with either spreading pass, drawn: tests and the benchmark
// compare the two (and both with a frame's reused layout).
void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass, uint64_t workCap = kSpreadWorkCap, float scale = 1.0f);

// The layout alone, as a frame computes it before drawing (afresh, with the
// frames' work cap for the fast pass): each label's final box centre, in
// label order; empty when a frame would draw nothing. Tests hold every
// build's arithmetic to fixed layouts through it.
std::vector<ImVec2> layOutTrackLabels(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                      SpreadPass pass, float scale = 1.0f,
                                      const TrackLabelView& view = TrackLabelView{});

// The text boxes of the labels whose texts a frame draws (laid out afresh
// as the frames do), in label order; with hiding on, only those kept. Tests
// and the benchmark check them against each other.
std::vector<LabelTextBox> drawnTrackLabelTexts(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                               float scale = 1.0f,
                                               const TrackLabelView& view = TrackLabelView{});
