// Placeholder: themes are built in their own change.
#include "theme/theme.h"

std::atomic<int> themeIndex{0};

void InitTheme() {}
ThemePalette FetchTheme() { return ThemePalette{}; }
void ApplyThemeToStyle(const ThemePalette&) {}
