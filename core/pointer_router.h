// Who a pointer gesture belongs to, decided when its first button goes down:
// a press the interface claims (over one of its windows, or anywhere while a
// popup is open) is the interface's, and so is every move, press, release and
// wheel step until the last button is up; the host never sees them. Any other
// press is the host's: it gets the press, its moves and its release wherever
// the pointer goes, and the interface sees no pointer meanwhile. Without a
// button held, moves and wheel steps go where the pointer is. Window thread.
#pragma once
#include <cstdint>

#include "core/input_event_queue.h"
#include "core/ui_input_queue.h"

enum class PointerOwner : uint8_t { None, Host, Interface };

// A pointer message: its position in the view's pixels, and the client size
// the host's fractions are taken of.
struct PointerAt {
  float x = 0.0f, y = 0.0f;
  int width = 0, height = 0;
};

struct PointerRouter {
  PointerOwner owner = PointerOwner::None;  // of the gesture in progress
  unsigned held = 0;                        // buttons down: bit 0 left, bit 1 right
  unsigned hostHeld = 0;                    // presses the host got, each owed its release
  PointerAt last;                           // the last move or button's position
};

struct PointerQueues {
  InputEventQueue& host;
  UiInputQueue& ui;
};

// What the window does with the mouse capture after a button: held while any
// button is, let go with the last.
enum class CaptureChange { Keep, Take, Release };

void routePointerMove(PointerRouter& router, PointerQueues queues, PointerAt at) noexcept;
// button 0 left, 1 right.
CaptureChange routePointerButton(PointerRouter& router, PointerQueues queues, int button, bool down,
                                 PointerAt at) noexcept;
void routePointerWheel(PointerRouter& router, PointerQueues queues, PointerAt at,
                       int32_t rawDelta) noexcept;
// The pointer left the view. While a button is held the capture keeps it.
void routePointerLeave(PointerRouter& router, PointerQueues queues) noexcept;
// The system took the capture away: the gesture ends, each held button
// released where the pointer was last seen, for whoever got its press.
void routeCaptureLost(PointerRouter& router, PointerQueues queues) noexcept;
