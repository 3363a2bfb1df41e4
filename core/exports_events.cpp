// KXPOPOUT_PollInputEvents: drains a window's queue; while the interface holds
// the mouse only the interface's commands reach the host.
#include "core/guard.h"
#include "core/input_event.h"
#include "core/window_registry.h"

int keepCommandsOnly(InputEvent* events, int count) noexcept {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (events[i].kind == kEventCommand) events[kept++] = events[i];
  }
  return kept;
}

extern "C" int KXPOPOUT_PollInputEvents(int id, InputEvent* out, int maxEvents) {
  return guardedOr(0, [&] {
    WindowRef w = registryFind(id);
    if (!w) return 0;
    const int moved = popEvents(w->events, out, maxEvents);
    if (!w->uiWantsMouse.load()) return moved;
    return keepCommandsOnly(out, moved);
  });
}
