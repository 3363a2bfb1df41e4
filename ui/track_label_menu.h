// The "Track labels" menu: the on/off switch and the Style, Zoom thresholds
// and Utility tracks menus over the window's TrackLabelStyle.
// Render thread, inside the settings popup.
#pragma once

struct PopoutWindow;

void drawTrackLabelMenu(PopoutWindow& window);
