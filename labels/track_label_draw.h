// Lays out and draws a window's track labels into a UI draw list, every frame.
// Render thread; holds the window's trackLabelsMutex while it works.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"

void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size);
