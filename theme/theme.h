// The process-wide theme: the host's palette, its index, and its application
// to the shared UI style (render thread).
#pragma once
#include "theme/theme_palette.h"

struct ImGuiStyle;

// Render thread, once when the UI context is created, after the dark style.
void InitTheme();
// Render thread, each frame before NewFrame: applies a newly arrived palette
// and returns a copy of the current one.
ThemePalette FetchTheme();
// Writes the style colours derived from the palette.
void ApplyThemeToStyle(const ThemePalette& palette);
