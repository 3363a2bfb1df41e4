// Lays out and draws a window's track labels into a UI draw list, every frame.
// Render thread; holds the window's trackLabelsMutex while it works.
#pragma once
#include <vector>

#include "core/popout_window.h"
#include "imgui.h"

void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size);

// Which spreading pass a frame uses: the frames use the fast one; the plain
// one stays for tests and the benchmark, which compare the two.
enum class SpreadPass { Reference, Fast };
void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass);

// The layout alone, as a frame computes it before drawing: each label's final
// box centre, in label order; empty when a frame would draw nothing. Inside a
// UI frame. Tests hold every build's arithmetic to fixed layouts through it.
std::vector<ImVec2> layOutTrackLabels(PopoutWindow& window, ImVec2 origin, ImVec2 size,
                                      SpreadPass pass);
