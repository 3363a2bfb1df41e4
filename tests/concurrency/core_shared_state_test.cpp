// The host replacing lists and status while the render side walks them and
// pushes events, with ids inserted, found and erased meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "vantor_native.h"

namespace {

TEST(SharedState, ListsStatusEventsAndRegistryUnderLoad) {
  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  constexpr int kRounds = 2000;
  std::atomic<bool> stop{false};

  std::thread host([&] {
    for (int i = 0; i < kRounds; ++i) {
      KXPOPOUT_SetLocoList(id, (i % 2) ? u"A\nB\nC" : u"Long name one\nLong name two");
      KXPOPOUT_SetLocationList(id, u"X\nY");
      KXPOPOUT_SetStatusText(id, (i % 2) ? u"odd" : u"even");
      KXPOPOUT_SetMapRotation(id, static_cast<float>(i));
    }
  });

  // the render side: walks a list under its mutex and pushes a command per
  // entry (list mutex, then events mutex), reads the status
  std::atomic<int> pushed{0};
  std::thread render([&] {
    int seq = 0;
    while (!stop.load()) {
      {
        std::lock_guard<std::mutex> lock(w->locoListMutex);
        for (const auto& slot : w->locoList) {
          if (std::strlen(slot.text) > 0 && seq < 200) {
            pushEvent(w->events, InputEvent{6, 5.0f, static_cast<float>(seq++), 0.0f});
            pushed.fetch_add(1);
          }
        }
      }
      {
        std::lock_guard<std::mutex> lock(w->statusMutex);
        const std::string s(w->statusText);
        ASSERT_TRUE(s.empty() || s == "odd" || s == "even") << s;
      }
      (void)w->mapRotation.load();
    }
  });

  // the host's poll sees every event once and in order
  std::vector<float> seen;
  std::thread poller([&] {
    InputEvent out[32];
    while (!stop.load() || seen.size() < static_cast<size_t>(pushed.load())) {
      const int n = KXPOPOUT_PollInputEvents(id, out, 32);
      for (int i = 0; i < n; ++i) seen.push_back(out[i].y);
      if (stop.load() && n == 0 && seen.size() >= static_cast<size_t>(pushed.load())) break;
    }
  });

  // registry churn
  std::thread churn([&] {
    for (int i = 0; i < kRounds; ++i) {
      const int32_t other = drawWindowId();
      registryInsert(other, makePopoutWindow());
      EXPECT_NE(registryFind(other), nullptr);
      EXPECT_NE(registryFind(id), nullptr);
      registryErase(other);
    }
  });

  host.join();
  churn.join();
  stop.store(true);
  render.join();
  poller.join();

  ASSERT_EQ(seen.size(), static_cast<size_t>(pushed.load()));
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<float>(i));
  registryErase(id);
}

}  // namespace
