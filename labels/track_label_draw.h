// Lays out and draws a window's track labels into a UI draw list, every frame.
// Render thread; holds the window's trackLabelsMutex while it works.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"

void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size);

// Which spreading pass a frame uses: the frames use the fast one; the plain
// one stays for tests and the benchmark, which compare the two.
enum class SpreadPass { Reference, Fast };
void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass);
