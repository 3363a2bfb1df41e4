// The bounded event queue and the poll's filtering while the interface holds the mouse.
#include <gtest/gtest.h>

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

TEST_F(PolledWindow, UiHoldingTheMouseLetsOnlyCommandsThrough) {
  pushEvent(w->events, ev(0, 0.1f));
  pushEvent(w->events, InputEvent{6, 7.0f, 90.0f, 0.0f});
  pushEvent(w->events, InputEvent{5, 0.5f, 0.5f, 1.0f});
  // Set after the pushes, which shows that the filter acts when the queue is polled and not when
  // events enter it.
  atomicStore(w->uiWantsMouse, true);
  InputEvent out[8];
  ASSERT_EQ(KXPOPOUT_PollInputEvents(id, out, 8), 1);
  EXPECT_EQ(out[0].kind, 6);
  EXPECT_EQ(out[0].x, 7.0f);
  EXPECT_EQ(out[0].y, 90.0f);
  // the dropped mouse events left the queue for good
  atomicStore(w->uiWantsMouse, false);
  EXPECT_EQ(KXPOPOUT_PollInputEvents(id, out, 8), 0);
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

TEST(KeepCommandsOnly, CompactsInOrder) {
  InputEvent e[] = {ev(6, 1), ev(0, 0), ev(6, 2), ev(5, 0), ev(6, 3)};
  // Works in place: the kept events move to the front and the return value says how many of them
  // count.
  ASSERT_EQ(keepCommandsOnly(e, 5), 3);
  EXPECT_EQ(e[0].x, 1.0f);
  EXPECT_EQ(e[1].x, 2.0f);
  EXPECT_EQ(e[2].x, 3.0f);
}

}  // namespace
