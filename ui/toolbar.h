// The 22-pixel strip along the bottom of a map area: the host's status text,
// the pop-out, follow and settings buttons, and the settings popup it opens.
// Render thread, inside an ImGui frame.
#pragma once
#include "imgui.h"

struct PopoutWindow;

constexpr float kToolbarHeight = 22.0f;
constexpr float kToolbarCornerReserve = 18.0f;  // keeps the overlay's resize grip uncovered

void drawToolbar(PopoutWindow& window, ImVec2 origin, float width, float height,
                 bool reserveCorner, bool inGame);
