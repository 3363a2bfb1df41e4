// Placeholder: the window frame is built in its own change.
#include "render/window_frame.h"

void renderWindowFrame(PopoutWindow&) {}
void releaseWindowTargets(PopoutWindow&) {}
