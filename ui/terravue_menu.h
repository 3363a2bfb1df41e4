// The companion map mod's menu: follow mode, the list menus and its settings
// (switches relayed to the host, scale sliders, switch reset).
// Render thread, inside the settings popup.
#pragma once

struct PopoutWindow;

void drawTerravueMenu(PopoutWindow& window);
