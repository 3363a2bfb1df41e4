// The process-wide theme: the host's palette, its index, and its application
// to each view's UI style (render thread).
#pragma once
#include <cstdint>

#include "theme/theme_palette.h"

struct ImGuiStyle;

// Render thread, once when the shared UI is set up, after the dark style:
// installs the default palette if none was set and applies it to the
// current context's style.
void InitTheme();
// Render thread, when a view's context is made: applies the current palette
// to its style and notes which palette that was in appliedGeneration.
void ApplyCurrentTheme(uint32_t& appliedGeneration);
// Render thread, each frame of a view before NewFrame: applies a palette
// that arrived since the view's style last took one (every view compares
// its own appliedGeneration) and returns a copy of the current palette.
ThemePalette FetchTheme(uint32_t& appliedGeneration);
// Writes the style colours derived from the palette.
void ApplyThemeToStyle(const ThemePalette& palette);
