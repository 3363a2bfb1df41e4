// A pop-out window's frame on the engine's render thread, and the letting go
// of its swap chain before the window is destroyed.
#pragma once
#include "core/popout_window.h"

// Render thread: draws one frame of the window into its swap chain.
void renderWindowFrame(PopoutWindow& window);
// Window thread, once the window is closed (open false) and before it is
// destroyed: takes the view and the swap chain out of the record (never while
// a frame uses them) and has the render thread release them at its next
// render event, waiting at most 250 ms while answering sent messages; without
// a render event it releases them itself. Both are null afterwards.
void releaseWindowTargets(PopoutWindow& window);
