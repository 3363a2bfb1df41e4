// The one OverlayState, constructed at library load.
#include "overlay/overlay_state.h"

#include "ui/settings_rows.h"

OverlayState overlayState;

// The settings popup's overlay sliders (ui/settings_rows.h).
std::atomic<float>& overlayWindowAlpha(PopoutWindow& w) {
  return overlayFloat<&OverlayState::overlayAlpha>(w);
}
std::atomic<float>& overlayMapElementsAlpha(PopoutWindow& w) {
  return overlayFloat<&OverlayState::overlayMapAlpha>(w);
}
std::atomic<float>& overlayMapBackgroundAlpha(PopoutWindow& w) {
  return overlayFloat<&OverlayState::overlayBgAlpha>(w);
}
