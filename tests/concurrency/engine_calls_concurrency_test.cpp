// The engine calls gate: the render thread's events and the main thread's
// load and unload (which make and free what the events draw with) never run
// at once; an event that meets a load or unload is skipped, never waits; a
// load or unload waits for a running event, and no longer than its bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "plugin/engine_calls.h"

namespace {

// Stands in for the device's objects and the shared UI: plain memory that
// the unload frees and the load makes, read by every event.
struct Drawn {
  int value = 0;
};

TEST(EngineCalls, EventsNeverMeetALoadOrUnload) {
  EngineCallGate gate;
  std::unique_ptr<Drawn> drawn(new Drawn());
  std::atomic<bool> running{true};
  std::atomic<int> drawnEvents{0}, skippedEvents{0};
  std::thread render([&] {
    while (running.load()) {
      EngineCall call(gate, true);
      if (!call) {
        skippedEvents.fetch_add(1);
        continue;
      }
      if (drawn) drawn->value += 1;  // a frame with what the load made
      drawnEvents.fetch_add(1);
    }
  });
  constexpr int kCalls = 300;
  int calls = 0;
  for (int i = 0; i < kCalls; ++i) {
    EngineCall call(gate, false);
    if (!call) continue;
    ++calls;
    drawn.reset();  // the unload
    std::this_thread::yield();
    drawn.reset(new Drawn());  // the next load
  }
  // the render thread drew between the calls
  while (drawnEvents.load() < 10) std::this_thread::yield();
  running = false;
  render.join();
  EXPECT_EQ(calls, kCalls);
  EXPECT_GT(drawnEvents.load(), 0);
}

TEST(EngineCalls, ALoadWaitsForAnEventOnlyUpToItsBound) {
  EngineCallGate gate;
  // on another thread: a thread never takes the gate twice
  const auto triedFromAnotherThread = [&gate] {
    bool entered = true;
    std::thread other([&] {
      entered = gate.tryEnterRenderEvent();
      if (entered) gate.leave();
    });
    other.join();
    return entered;
  };
  ASSERT_TRUE(gate.tryEnterRenderEvent());  // an event that does not end
  EXPECT_FALSE(triedFromAnotherThread()) << "one event at a time";
  const auto start = std::chrono::steady_clock::now();
  bool entered = true;
  std::thread main([&] { entered = gate.enter(50); });
  main.join();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(entered);
  EXPECT_GE(waited, std::chrono::milliseconds(45));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  gate.leave();
  EXPECT_TRUE(gate.enter(50));
  EXPECT_FALSE(triedFromAnotherThread()) << "an event meeting a load is skipped";
  gate.leave();
  EXPECT_TRUE(triedFromAnotherThread());
}

}  // namespace
