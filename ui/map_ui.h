// The interface drawn over every map view each frame: compass, toolbar and
// settings popup. Render thread, between the UI library's NewFrame and Render.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"
#include "theme/theme_palette.h"

void drawMapUi(PopoutWindow& window, ImVec2 origin, float width, float height, bool reserveCorner,
               bool inGame, const ThemePalette& palette, float alpha);
