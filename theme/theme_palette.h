// The nine-colour palette in the host's layout (36 floats, 144 bytes) and the
// process-wide theme operations.
#pragma once
#include <atomic>

struct ThemeColor {
  float r, g, b, a;
};

struct ThemePalette {
  ThemeColor windowBg;       // 0
  ThemeColor accent;         // 1
  ThemeColor text;           // 2
  ThemeColor popupBg;        // 3
  ThemeColor mapTint;        // 4
  ThemeColor compassFace;    // 5
  ThemeColor compassNorth;   // 6
  ThemeColor compassSouth;   // 7
  ThemeColor reservedColor;  // 8
};
static_assert(sizeof(ThemePalette) == 144, "ThemePalette is the host's 144-byte layout");

constexpr int kThemeSlotCount = 9;
inline const ThemeColor& themeSlot(const ThemePalette& p, int slot) { return (&p.windowBg)[slot]; }

extern std::atomic<int> themeIndex;  // the host's current theme, ticked in the settings popup
