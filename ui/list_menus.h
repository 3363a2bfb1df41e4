// The two menus that show the host's lists and send list positions back:
// "Follow" (inside the Terravue menu) and "Jump to Location".
// Render thread, inside the settings popup.
#pragma once

struct PopoutWindow;

void drawFollowMenu(PopoutWindow& window);
void drawJumpMenu(PopoutWindow& window);
