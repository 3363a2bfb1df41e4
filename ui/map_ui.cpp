// Placeholder: the map interface is built in its own change.
#include "ui/map_ui.h"

void drawMapUi(PopoutWindow&, ImVec2, float, float, bool, bool, const ThemePalette&, float) {}
