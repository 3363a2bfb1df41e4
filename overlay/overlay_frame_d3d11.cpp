// Placeholder: the overlay frame is built in its own change.
#include "overlay/overlay_frame.h"

void renderOverlayFrame() {}
