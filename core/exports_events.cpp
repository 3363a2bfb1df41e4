// KXPOPOUT_PollInputEvents: drains a window's queue as it stands. Which mouse
// events belong to the host was settled when each happened (see
// core/pointer_router.h): a gesture the interface owns never enters it, one
// the host got reaches it whole, its release included.
#include "core/guard.h"
#include "core/input_event.h"
#include "core/window_registry.h"

extern "C" int KXPOPOUT_PollInputEvents(int id, InputEvent* out, int maxEvents) {
  return guardedOr(0, [&] {
    WindowRef w = registryFind(id);
    if (!w) return 0;
    return popEvents(w->events, out, maxEvents);
  });
}
