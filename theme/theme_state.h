// Process-wide theme state behind theme.h: the palette under its mutex and
// the count that tells each view's style a new palette waits to be applied.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "theme/theme_palette.h"

extern std::mutex themeMutex;           // guards themePalette
extern ThemePalette themePalette;       // all zero until a palette is set
// Palettes set so far; a view whose style took an older count applies the
// current palette at its next frame.
extern std::atomic<uint32_t> themeGeneration;

// The palette used until the host sends one.
extern const ThemePalette kDefaultThemePalette;

// Host thread: stores a palette and the theme index; null is ignored.
void setTheme(const ThemePalette* palette, int index) noexcept;
