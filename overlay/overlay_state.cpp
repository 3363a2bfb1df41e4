// The one OverlayState, constructed at library load.
#include "overlay/overlay_state.h"

OverlayState overlayState;
