// The interface drawn over every map view each frame: compass, toolbar and
// settings popup. Render thread, between the UI library's NewFrame and Render.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"
#include "theme/theme_palette.h"

// scale: the view's interface scale, 1 at 96 DPI; every size and distance of
// the compass and toolbar is a 96 DPI one times scale.
void drawMapUi(PopoutWindow& window, ImVec2 origin, float width, float height, bool reserveCorner,
               bool inGame, const ThemePalette& palette, float alpha, float scale);
