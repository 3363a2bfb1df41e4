// Process-wide theme state behind theme.h: the palette under its mutex and
// the flag that tells the render thread a new palette waits to be applied.
#pragma once
#include <atomic>
#include <mutex>

#include "theme/theme_palette.h"

extern std::mutex themeMutex;           // guards themePalette
extern ThemePalette themePalette;       // all zero until a palette is set
extern std::atomic<bool> themeDirty;    // a palette arrived that the style does not show yet

// The palette used until the host sends one.
extern const ThemePalette kDefaultThemePalette;

// Host thread: stores a palette and the theme index; null is ignored.
void setTheme(const ThemePalette* palette, int index) noexcept;
