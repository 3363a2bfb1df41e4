// The interface pass over one map area: compass, then toolbar with its
// settings popup, then what the keys closed. Render thread, between the UI
// library's NewFrame and Render.
#include "ui/map_ui.h"

#include "render/view_frame_state.h"
#include "ui/compass.h"
#include "ui/toolbar.h"

void drawMapUi(PopoutWindow& window, ImVec2 origin, float width, float height, bool reserveCorner,
               bool inGame, const ThemePalette& palette, float alpha, float scale) {
  drawCompass(window, origin, width, height, palette, alpha, scale);
  drawToolbar(window, origin, width, height, reserveCorner, inGame, scale);
  finishViewKeys(viewFrameState(window).viewKeys);
}
