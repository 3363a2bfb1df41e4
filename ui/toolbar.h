// The 22-pixel strip along the bottom of a map area: the host's status text,
// the pop-out, follow and settings buttons, and the settings popup it opens.
// Render thread, inside an ImGui frame.
#pragma once
#include <cmath>

#include "imgui.h"

struct PopoutWindow;

// At 96 DPI; each times the view's scale.
constexpr float kToolbarHeight = 22.0f;
constexpr float kToolbarCornerReserve = 18.0f;  // keeps the overlay's resize grip uncovered

// The strip's height at a scale, in whole pixels: a window's position and
// size are, and the strip must reach the map's bottom edge.
inline float toolbarStripHeight(float scale) { return std::round(kToolbarHeight * scale); }

void drawToolbar(PopoutWindow& window, ImVec2 origin, float width, float height,
                 bool reserveCorner, bool inGame, float scale);
