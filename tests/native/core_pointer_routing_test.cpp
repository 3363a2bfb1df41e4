// The pointer between the window thread and a view's interface: the input
// queue's take frame by frame (a table of queued input and the frames that
// take it), and a model of 10,000 random gestures through the router and the
// host's poll, with the interface claiming random areas.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/pointer_router.h"
#include "core/ui_input_queue.h"
#include "support/registered_window.h"
#include "vantor_native.h"

namespace {

UiInputEvent move(float x, float y) { return uiPointerMove(x, y); }
UiInputEvent gone() { return uiPointerGone(); }
UiInputEvent button(int b, bool down) { return uiButton(b, down); }
UiInputEvent wheel(int raw) { return uiWheel(raw); }

// "x,y" or "none", then the buttons held ("L", "R", "-"), then notches.
std::string shown(const UiInputFrame& f) {
  char s[64];
  const UiPointerState& p = f.pointer;
  std::string where = p.present ? std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) : "none";
  std::string held = std::string(p.down[0] ? "L" : "") + (p.down[1] ? "R" : "");
  std::snprintf(s, sizeof s, "%s %s", where.c_str(), held.empty() ? "-" : held.c_str());
  std::string out = s;
  if (f.rawWheel != 0) out += " w" + std::to_string(f.rawWheel / 120.0f).substr(0, 4);
  return out;
}

// Frames taken until the queue is empty.
std::vector<std::string> framesUntilEmpty(UiInputQueue& q) {
  std::vector<std::string> frames;
  for (int i = 0; i < 2 * kUiInputCapacity; ++i) {
    frames.push_back(shown(takeUiInputFrame(q)));
    if (q.count == 0) break;
  }
  return frames;
}

TEST(UiInputQueue, FramesTakeWhatTheyCanShowApart) {
  struct Case {
    const char* what;
    std::vector<UiInputEvent> queued;
    std::vector<std::string> frames;
  } cases[] = {
      {"a press and its release between two frames click over two frames",
       {move(10, 10), button(0, true), button(0, false)},
       {"10,10 L", "10,10 -"}},
      {"a drag in one frame: the press where it was, then the move with the release",
       {move(10, 10), button(0, true), move(40, 30), button(0, false)},
       {"10,10 L", "40,30 -"}},
      {"two clicks make two", {button(0, true), button(0, false), button(0, true), button(0, false)},
       {"none L", "none -", "none L", "none -"}},
      {"moves in a row: the last", {move(1, 1), move(2, 2), move(3, 3)}, {"3,3 -"}},
      {"the pointer leaving after a move", {move(5, 5), gone()}, {"none -"}},
      {"wheel steps in a row add up", {move(5, 5), wheel(120), wheel(120), wheel(-60)}, {"5,5 - w1.50"}},
      {"a wheel step after a press waits a frame, a move after it too",
       {button(1, true), wheel(120), move(7, 7)},
       {"none R", "none R w1.00", "7,7 R"}},
      {"both buttons at once; their releases together",
       {move(2, 2), button(0, true), button(1, true), button(1, false), button(0, false)},
       {"2,2 LR", "2,2 -"}},
      {"a release of a button already up changes nothing", {button(0, false), move(4, 4)},
       {"4,4 -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiInputQueue q;
    for (const UiInputEvent& e : c.queued) pushUiInput(q, e);
    EXPECT_EQ(framesUntilEmpty(q), c.frames);
  }
}

// A flood between two frames never grows the queue: it is folded into where
// it leaves the pointer and buttons, and the frames after it show that.
TEST(UiInputQueue, AFloodIsFoldedIntoItsEndState) {
  // A flood that ends with the button held after a frame saw it up, and one
  // that ends with it up after a frame saw it held: the fold keeps the press
  // and the release alike.
  for (const bool heldBefore : {false, true}) {
    SCOPED_TRACE(heldBefore ? "held before, ends released" : "up before, ends held");
    UiInputQueue q;
    if (heldBefore) {
      pushUiInput(q, button(0, true));
      takeUiInputFrame(q);
    }
    for (int i = 0; i < 1000; ++i) {
      pushUiInput(q, move(float(i % 300), 20));
      pushUiInput(q, button(0, true));
      pushUiInput(q, wheel(120));
      pushUiInput(q, button(0, (i % 2 == 1) != heldBefore));
      ASSERT_LE(q.count, kUiInputCapacity);
    }
    // then moves and wheel steps only, so the last folds find the buttons'
    // end state among what they fold
    for (int i = 0; i < 200; ++i) {
      pushUiInput(q, move(float(i), 30));
      pushUiInput(q, wheel(120));
    }
    const std::vector<std::string> frames = framesUntilEmpty(q);
    ASSERT_LE(frames.size(), size_t(kUiInputCapacity));
    EXPECT_EQ(frames.back().rfind(heldBefore ? "199,30 -" : "199,30 L", 0), 0u) << frames.back();
  }
}

// ---------------------------------------------------------------------------
// The model: random gestures of moves, presses, releases, wheel steps, the
// pointer leaving and the capture lost, with frames in between where the
// interface takes its input and claims random rectangles (or everything, as
// while a popup is open). The host polls after every message.

constexpr int kW = 400, kH = 300;

struct Model {
  std::mt19937 rng;
  UiClaim claim;
  PointerOwner owner = PointerOwner::None;  // as the test sees the gesture
  unsigned held = 0;
  bool hostDown[2] = {};
  bool uiDown[2] = {};
  explicit Model(unsigned seed) : rng(seed) {}

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool claims(float x, float y) const {
    if (claim.everywhere) return true;
    for (int i = 0; i < claim.count; ++i) {
      const UiClaimRect& r = claim.rects[i];
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    }
    return false;
  }
  void newClaim() {
    claim = UiClaim{};
    claim.everywhere = pick(0, 9) == 0;
    claim.count = pick(0, 3);
    for (int i = 0; i < claim.count; ++i) {
      const float x = float(pick(-20, kW)), y = float(pick(-20, kH));
      claim.rects[i] = {x, y, x + float(pick(10, 200)), y + float(pick(10, 120))};
    }
  }
  PointerAt somewhere() {
    PointerAt at;
    at.x = float(pick(-60, kW + 60));
    at.y = float(pick(-60, kH + 60));
    at.width = kW;
    at.height = kH;
    return at;
  }
};

std::string describe(const InputEvent& e) {
  char s[64];
  std::snprintf(s, sizeof s, "kind %d at %g,%g", e.kind, e.x, e.y);
  return s;
}

class PointerModel : public RegisteredWindowTest {
 protected:
  PointerRouter router;
  PointerQueues queues() { return PointerQueues{w->events, w->uiInput}; }

  // The interface's frame: what it is handed, and its new claim.
  void frame(Model& m) {
    const UiInputFrame f = takeUiInputFrame(w->uiInput);
    for (int b = 0; b < 2; ++b) m.uiDown[b] = f.pointer.down[b];
    m.newClaim();
    publishUiClaim(w->uiInput, m.claim);
  }

  // The host's poll after one message; the owner is the gesture's as the
  // message left it (a first press has just decided it).
  void poll(Model& m, const char* message, unsigned seed, int step) {
    InputEvent out[kInputEventQueueCapacity];
    const int n = KXPOPOUT_PollInputEvents(id, out, kInputEventQueueCapacity);
    for (int i = 0; i < n; ++i) {
      const InputEvent& e = out[i];
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " " << message << ": "
                                      << describe(e));
      ASSERT_NE(m.owner, PointerOwner::Interface) << "a mouse event during the interface's drag";
      const int b = (e.kind == 3 || e.kind == 4) ? 1 : 0;
      if (e.kind == 1 || e.kind == 3) {
        ASSERT_FALSE(m.hostDown[b]) << "a second press before the release";
        m.hostDown[b] = true;
      } else if (e.kind == 2 || e.kind == 4) {
        ASSERT_TRUE(m.hostDown[b]) << "a release of a press the host never got";
        m.hostDown[b] = false;
      }
    }
  }

  void press(Model& m, int b, PointerAt at, bool down) {
    const unsigned bit = 1u << b;
    if (down && m.held == 0) m.owner = m.claims(at.x, at.y) ? PointerOwner::Interface : PointerOwner::Host;
    routePointerButton(router, queues(), b, down, at);
    if (down) m.held |= bit;
  }
  // After the release has been polled: the gesture may be over.
  void released(Model& m, int b) {
    m.held &= ~(1u << b);
    if (m.held == 0) m.owner = PointerOwner::None;
  }
};

TEST_F(PointerModel, EveryPressTheHostGotIsReleasedAndInterfaceDragsStayOffTheHost) {
  for (unsigned seed = 1; seed <= 10000; ++seed) {
    Model m(seed);
    router = PointerRouter{};
    frame(m);
    const int steps = m.pick(1, 40);
    for (int step = 0; step < steps; ++step) {
      const int b = m.pick(0, 1);
      switch (m.pick(0, 9)) {
        case 0:
        case 1:
          routePointerMove(router, queues(), m.somewhere());
          poll(m, "move", seed, step);
          break;
        case 2:
        case 3:
          press(m, b, m.somewhere(), true);
          poll(m, "press", seed, step);
          break;
        case 4:
        case 5: {
          const bool wasHeld = (m.held >> b) & 1u;
          press(m, b, m.somewhere(), false);
          poll(m, "release", seed, step);
          if (wasHeld) released(m, b);
          break;
        }
        case 6:
          routePointerWheel(router, queues(), m.somewhere(), m.pick(-2, 2) * 60);
          poll(m, "wheel", seed, step);
          break;
        case 7:
          routePointerLeave(router, queues());
          poll(m, "leave", seed, step);
          break;
        case 8:
          routeCaptureLost(router, queues());
          poll(m, "capture lost", seed, step);
          m.held = 0;
          m.owner = PointerOwner::None;
          break;
        default:
          frame(m);
          break;
      }
      if (HasFatalFailure()) return;
    }
    // the player lets go, or the system takes the capture
    if (m.pick(0, 1) == 0) {
      routeCaptureLost(router, queues());
      poll(m, "capture lost at the end", seed, steps);
      m.held = 0;
      m.owner = PointerOwner::None;
    } else {
      for (int b = 0; b < 2; ++b) {
        if (!((m.held >> b) & 1u)) continue;
        press(m, b, m.somewhere(), false);
        poll(m, "release at the end", seed, steps);
        released(m, b);
      }
    }
    if (HasFatalFailure()) return;
    ASSERT_FALSE(m.hostDown[0] || m.hostDown[1]) << "seed " << seed << ": a press the host got was never released";
    for (int i = 0; i < 2 * kUiInputCapacity && w->uiInput.count > 0; ++i) frame(m);
    ASSERT_EQ(w->uiInput.count, 0) << "seed " << seed;
    ASSERT_FALSE(m.uiDown[0] || m.uiDown[1]) << "seed " << seed << ": the interface was left holding a button";
  }
}

}  // namespace
