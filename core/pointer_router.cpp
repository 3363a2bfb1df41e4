// The gesture's owner, and the share of each pointer message that goes to the
// host's event queue and to the interface's input queue.
#include "core/pointer_router.h"

namespace {

// Turns each pointer message into entries for the host's queue, the interface's queue or both,
// steered by the PointerRouter that lives on between calls. The first press sets the owner, later
// messages follow it, and the last release or a lost capture clears it. The interface's claim is
// read and its input pushed under one hold of the ui mutex. The host's queue is pushed to only
// outside that hold, since both mutexes are leaves in core/lock_order.h.
unsigned bit(int button) { return 1u << button; }

// A client area can be 0 by 0; this keeps hostEvent from dividing by zero.
bool hasArea(const PointerAt& p) { return p.width >= 1 && p.height >= 1; }

// The right and bottom edges are outside: at width 800, x 799 is in and 800 is not.
bool inside(const PointerAt& p) {
  return p.x >= 0.0f && p.y >= 0.0f && p.x < p.width && p.y < p.height;
}

// Fractions of the client area; 0, 0 when it has none.
InputEvent hostEvent(int32_t kind, const PointerAt& p, float value = 0.0f) {
  InputEvent e{kind, 0.0f, 0.0f, value};
  if (hasArea(p)) {
    // At width 800, x 200 gives 0.25. A drag that leaves the view goes beyond 0..1: x -40 gives
    // -0.05.
    e.x = p.x / static_cast<float>(p.width);
    e.y = p.y / static_cast<float>(p.height);
  }
  return e;
}

int32_t downKind(int button) { return button == 0 ? kEventLeftDown : kEventRightDown; }
int32_t upKind(int button) { return button == 0 ? kEventLeftUp : kEventRightUp; }

UiInputEvent uiMove(const PointerAt& p) { return uiPointerMove(p.x, p.y); }

}  // namespace

void routePointerMove(PointerRouter& r, PointerQueues q, PointerAt p) noexcept {
  r.last = p;
  bool toHost = false;
  {
    std::lock_guard<std::mutex> lock(q.ui.mutex);
    if (r.held != 0) {
      toHost = r.owner == PointerOwner::Host;
    } else {
      toHost = !uiClaimsPointLocked(q.ui, p.x, p.y);
    }
    // With no button held the interface gets the move even when the host does too, so its hover
    // state follows the pointer off its windows.
    if (!toHost || r.held == 0) pushUiInputLocked(q.ui, uiMove(p));
  }
  if (toHost && hasArea(p)) pushEvent(q.host, hostEvent(kEventMouseMove, p));
}

CaptureChange routePointerButton(PointerRouter& r, PointerQueues q, int button, bool down,
                                 PointerAt p) noexcept {
  // Also keeps the shift in bit() within range.
  if (button < 0 || button >= kUiButtons) return CaptureChange::Keep;
  r.last = p;
  const unsigned b = bit(button);
  if (down) {
    if ((r.held & b) != 0) return CaptureChange::Keep;  // its press is known already
    // Taken before held changes below; it decides both the owner and the capture.
    const bool first = r.held == 0;
    {
      std::lock_guard<std::mutex> lock(q.ui.mutex);
      // A second button joins the gesture without asking for the claim: left down on the map, then
      // right over a menu, still goes to the host.
      if (first) {
        r.owner = uiClaimsPointLocked(q.ui, p.x, p.y) ? PointerOwner::Interface : PointerOwner::Host;
      }
      if (r.owner == PointerOwner::Interface) {
        pushUiInputLocked(q.ui, uiMove(p));
        pushUiInputLocked(q.ui, uiButton(button, true));
      } else if (first) {
        pushUiInputLocked(q.ui, uiPointerGone());  // no hover, no tooltip while the host drags
      }
    }
    // Set even if the host's queue drops the press, so the gesture still ends properly. Left then
    // right takes held from 1 to 3; if the right press was dropped, hostHeld stays 1 and only the
    // left release is owed.
    r.held |= b;
    // a press the full queue dropped is owed nothing
    if (r.owner == PointerOwner::Host && hasArea(p) && pushEvent(q.host, hostEvent(downKind(button), p)))
      r.hostHeld |= b;
    return first ? CaptureChange::Take : CaptureChange::Keep;
  }

  if ((r.held & b) == 0) return CaptureChange::Keep;  // no press known: nothing to end
  r.held &= ~b;
  const bool last = r.held == 0;
  // No area test here: the release is owed even if the window has since shrunk to nothing, and
  // then carries 0, 0.
  if ((r.hostHeld & b) != 0) {
    pushOwedEvent(q.host, hostEvent(upKind(button), p));
    r.hostHeld &= ~b;
  }
  {
    std::lock_guard<std::mutex> lock(q.ui.mutex);
    if (r.owner == PointerOwner::Interface) {
      pushUiInputLocked(q.ui, uiMove(p));
      pushUiInputLocked(q.ui, uiButton(button, false));
      // routePointerLeave ignores a leave while a button is held, so one that happened during the
      // drag is made up for here.
      if (last && !inside(p)) pushUiInputLocked(q.ui, uiPointerGone());
    } else if (last) {
      // The interface was told the pointer had gone when the host's gesture began; a move brings
      // its hover back.
      pushUiInputLocked(q.ui, inside(p) ? uiMove(p) : uiPointerGone());
    }
  }
  // Cleared only now, because the branches above still need the owner.
  if (last) r.owner = PointerOwner::None;
  return last ? CaptureChange::Release : CaptureChange::Keep;
}

void routePointerWheel(PointerRouter& r, PointerQueues q, PointerAt p, int32_t rawDelta) noexcept {
  bool toHost = false;
  {
    std::lock_guard<std::mutex> lock(q.ui.mutex);
    toHost = r.held != 0 ? r.owner == PointerOwner::Host : !uiClaimsPointLocked(q.ui, p.x, p.y);
    if (!toHost) pushUiInputLocked(q.ui, uiWheel(rawDelta));
  }
  // Float division keeps partial steps: a rawDelta of 60 gives 0.5 and -240 gives -2. The
  // interface gets the raw number.
  if (toHost) pushEvent(q.host, hostEvent(kEventWheel, p, static_cast<float>(rawDelta) / 120.0f));
}

void routePointerLeave(PointerRouter& r, PointerQueues q) noexcept {
  if (r.held != 0) return;
  pushUiInput(q.ui, uiPointerGone());
}

void routeCaptureLost(PointerRouter& r, PointerQueues q) noexcept {
  // After a normal last release held is already 0, so a capture loss that follows it adds no
  // second release.
  if (r.held == 0) return;
  const PointerAt& p = r.last;
  for (int button = 0; button < kUiButtons; ++button)
    if ((r.hostHeld & bit(button)) != 0) pushOwedEvent(q.host, hostEvent(upKind(button), p));
  {
    std::lock_guard<std::mutex> lock(q.ui.mutex);
    if (r.owner == PointerOwner::Interface) {
      for (int button = 0; button < kUiButtons; ++button)
        if ((r.held & bit(button)) != 0) pushUiInputLocked(q.ui, uiButton(button, false));
    }
    pushUiInputLocked(q.ui, uiPointerGone());  // where the pointer went is not known
  }
  // Reset last, as both loops above read these masks.
  r.held = 0;
  r.hostHeld = 0;
  r.owner = PointerOwner::None;
}
