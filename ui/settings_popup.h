// The contents of the settings popup "##settings": view options, icons, the
// companion mod's menus (or the jump menu), track labels, theme and, in-game,
// the overlay sliders. Render thread, between BeginPopup and EndPopup.
#pragma once

struct PopoutWindow;

void drawSettingsPopup(PopoutWindow& window, bool inGame);
