// The compass dial in the lower-right corner of a map area: shows the map
// rotation, turns it by a left-button drag, resets it on a right click.
// Render thread, inside an ImGui frame.
#pragma once
#include "imgui.h"
#include "theme/theme_palette.h"

struct PopoutWindow;

// At 96 DPI; each times the view's scale. Map areas this high or lower get
// no compass.
constexpr float kCompassMinMapHeight = 134.0f;
constexpr float kCompassSize = 92.0f;

void drawCompass(PopoutWindow& window, ImVec2 origin, float width, float height,
                 const ThemePalette& palette, float alpha, float scale);

// Top-left corner of the compass window for a map area.
ImVec2 compassWindowPos(ImVec2 origin, float width, float height, float scale = 1.0f);
