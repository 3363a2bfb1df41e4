// A pop-out window's frame on the engine's render thread, and the letting go
// of its swap chain before the window is destroyed.
#pragma once
#include <memory>

#include "core/popout_window.h"

// Render thread: draws one frame of the window into its swap chain.
void renderWindowFrame(PopoutWindow& window);

// A closed window's swap chain and view on their way to the render thread.
struct TargetsHandOver;
using TargetsHandOverRef = std::shared_ptr<TargetsHandOver>;

// How long a closed window waits for a render event to release its targets
// before it releases them itself. Nobody else waits meanwhile, so it can
// cover several slow frames and the host's own pauses; the window is hidden.
constexpr unsigned kTargetsReleaseWaitMs = 2000;

// Window thread, once the window is closed (open false) and before it is
// destroyed: takes the view and the swap chain out of the record (never while
// a frame uses them) and lists them for the render thread's next render
// event. Both are null in the record afterwards. Null when there was nothing
// to hand over.
TargetsHandOverRef handOverWindowTargets(PopoutWindow& window);
// Window thread: waits, at most kTargetsReleaseWaitMs and answering sent
// messages, until the render thread has released what was handed over;
// without a render event in that time it releases them itself. Null: nothing.
void awaitTargetsReleased(const TargetsHandOverRef& handOver);
// Both of the above.
void releaseWindowTargets(PopoutWindow& window);
