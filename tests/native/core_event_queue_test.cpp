// The bounded event queue, the room it keeps for owed releases, and the poll.
#include <gtest/gtest.h>

#include <vector>

#include "core/input_event_queue.h"
#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "support/registered_window.h"
#include "vantor_native.h"

namespace {

// Exercises the bounded event queue directly and then through the exported poll. The queue tests
// push numbered events and read the numbers back from `x`, so a lost, repeated or reordered event
// shows as a wrong value. The window tests push straight into the registered window's queue and
// drain it by id, with and without the interface holding the mouse.
InputEvent ev(int kind, float x) { return InputEvent{kind, x, 0.0f, 0.0f}; }

TEST(InputEventQueue, KeepsTheFirst256InOrder) {
  InputEventQueue q;
  // 44 pushes exceed the capacity; a full queue refuses the newcomer and keeps what it has, so 0
  // to 255 remain.
  for (int i = 0; i < 300; ++i) pushEvent(q, ev(0, static_cast<float>(i)));
  InputEvent out[300];
  ASSERT_EQ(popEvents(q, out, 300), 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i].x, static_cast<float>(i));
  EXPECT_EQ(popEvents(q, out, 300), 0);
}

TEST(InputEventQueue, PartialPollsAndNonPositiveLimits) {
  InputEventQueue q;
  for (int i = 0; i < 25; ++i) pushEvent(q, ev(1, static_cast<float>(i)));
  InputEvent out[25];
  EXPECT_EQ(popEvents(q, out, 0), 0);
  EXPECT_EQ(popEvents(q, out, -5), 0);
  EXPECT_EQ(queuedEventCount(q), 25);
  ASSERT_EQ(popEvents(q, out, 10), 10);
  EXPECT_EQ(out[0].x, 0.0f);
  EXPECT_EQ(out[9].x, 9.0f);
  EXPECT_EQ(queuedEventCount(q), 15);
  // the ring wraps: refill past the end and the order still holds
  for (int i = 25; i < 266; ++i) pushEvent(q, ev(1, static_cast<float>(i)));
  // 15 left over plus the 241 pushed (25 to 265) fill the queue exactly, so nothing is dropped and
  // the oldest is 10.
  EXPECT_EQ(queuedEventCount(q), 256);
  ASSERT_EQ(popEvents(q, out, 25), 25);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(out[i].x, static_cast<float>(10 + i));
}

using PolledWindow = RegisteredWindowTest;

// The poll hands over what is queued: which mouse events are the host's was
// settled when they happened, not by the interface's state at poll time.
TEST_F(PolledWindow, UiHoldingTheMouseFiltersNothingAtPollTime) {
  pushEvent(w->events, ev(0, 0.1f));
  pushEvent(w->events, InputEvent{6, 7.0f, 90.0f, 0.0f});
  pushEvent(w->events, InputEvent{2, 0.5f, 0.5f, 0.0f});
  atomicStore(w->uiWantsMouse, true);
  InputEvent out[8];
  ASSERT_EQ(KXPOPOUT_PollInputEvents(id, out, 8), 3);
  EXPECT_EQ(out[0].kind, 0);
  EXPECT_EQ(out[1].kind, 6);
  EXPECT_EQ(out[2].kind, 2) << "a release the host's drag waits for";
}

TEST_F(PolledWindow, PollMovesOldestFirstAndRespectsTheLimit) {
  for (int i = 0; i < 25; ++i) pushEvent(w->events, ev(2, static_cast<float>(i)));
  InputEvent out[25];
  EXPECT_EQ(KXPOPOUT_PollInputEvents(id, out, 0), 0);
  EXPECT_EQ(KXPOPOUT_PollInputEvents(id, out, -1), 0);
  ASSERT_EQ(KXPOPOUT_PollInputEvents(id, out, 10), 10);
  EXPECT_EQ(out[0].x, 0.0f);
  ASSERT_EQ(KXPOPOUT_PollInputEvents(id, out, 25), 15);
  EXPECT_EQ(out[0].x, 10.0f);
}

// A release owed to the host finds room in a full queue: in place of the
// newest move, else of the newest wheel step; the bound stays 256.
TEST(InputEventQueue, AnOwedReleaseTakesThePlaceOfTheNewestMoveOrWheel) {
  struct Case {
    const char* what;
    int32_t fill[3];   // the queue's kinds, repeating, to 256
    int32_t lostKind;  // -1: nothing to spare, the release is dropped
  } cases[] = {
      {"moves among presses", {1, 0, 0}, 0},
      {"wheel steps among commands", {5, 6, 6}, 5},
      {"moves before wheel steps", {0, 5, 5}, 0},
      {"only commands", {6, 6, 6}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputEventQueue q;
    std::vector<InputEvent> want;
    for (int i = 0; i < kInputEventQueueCapacity; ++i) {
      want.push_back(ev(c.fill[i % 3], static_cast<float>(i)));
      ASSERT_TRUE(pushEvent(q, want.back()));
    }
    EXPECT_FALSE(pushEvent(q, ev(0, 999.0f))) << "any other event still meets the bound";
    const InputEvent release{2, 0.5f, 0.5f, 0.0f};
    pushOwedEvent(q, release);
    if (c.lostKind >= 0) {
      for (int i = kInputEventQueueCapacity - 1; i >= 0; --i)
        if (want[i].kind == c.lostKind) {
          want.erase(want.begin() + i);
          break;
        }
      want.push_back(release);
    }
    InputEvent out[kInputEventQueueCapacity + 1];
    const int n = popEvents(q, out, kInputEventQueueCapacity + 1);
    ASSERT_EQ(n, kInputEventQueueCapacity);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(out[i].kind, want[i].kind) << i;
      ASSERT_EQ(out[i].x, want[i].x) << i;
    }
  }
}

}  // namespace
