// The pointer's three threads at once: a window thread routing gestures, the
// render thread taking its interface's input and publishing claims, and the
// host polling. Every press the host polls is released, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "core/pointer_router.h"
#include "core/window_registry.h"
#include "vantor_native.h"

namespace {

TEST(PointerRouting, WindowRenderAndHostThreadsTogether) {
  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  std::atomic<bool> done{false};

  std::thread window([&] {
    std::mt19937 rng(7);
    PointerRouter router;
    const PointerQueues q{w->events, w->uiInput};
    auto at = [&] {
      PointerAt p;
      p.x = float(rng() % 500) - 50.0f;
      p.y = float(rng() % 400) - 50.0f;
      p.width = 400;
      p.height = 300;
      return p;
    };
    for (int i = 0; i < 20000; ++i) {
      // on one core the whole run could fall in one time slice under a claim
      // of everything, and the host would get nothing: let the others run
      if (i % 256 == 0) std::this_thread::yield();
      switch (rng() % 6) {
        case 0: routePointerMove(router, q, at()); break;
        case 1: routePointerButton(router, q, int(rng() % 2), true, at()); break;
        case 2: routePointerButton(router, q, int(rng() % 2), false, at()); break;
        case 3: routePointerWheel(router, q, at(), 120); break;
        case 4: routePointerLeave(router, q); break;
        default: routeCaptureLost(router, q); break;
      }
    }
    routeCaptureLost(router, q);  // whatever is held is let go
    done = true;
  });

  std::thread render([&] {
    std::mt19937 rng(11);
    while (!done.load()) {
      takeUiInputFrame(w->uiInput);
      UiClaim claim;
      claim.everywhere = rng() % 8 == 0;
      claim.count = 1;
      claim.rects[0] = {0.0f, float(rng() % 300), 400.0f, 300.0f};
      publishUiClaim(w->uiInput, claim);
    }
  });

  bool down[2] = {};
  int polled = 0;
  auto poll = [&] {
    InputEvent out[64];
    const int n = KXPOPOUT_PollInputEvents(id, out, 64);
    for (int i = 0; i < n; ++i) {
      const int b = (out[i].kind == 3 || out[i].kind == 4) ? 1 : 0;
      if (out[i].kind == 1 || out[i].kind == 3) {
        EXPECT_FALSE(down[b]);
        down[b] = true;
      } else if (out[i].kind == 2 || out[i].kind == 4) {
        EXPECT_TRUE(down[b]);
        down[b] = false;
      }
    }
    polled += n;
    return n;
  };
  while (!done.load()) poll();
  window.join();
  render.join();
  // what came after the last poll may fill the queue: read it all
  while (poll() > 0) {
  }
  EXPECT_GT(polled, 0);
  EXPECT_FALSE(down[0] || down[1]) << "a press the host got was never released";
  EXPECT_LE(w->uiInput.count, kUiInputCapacity);
  registryErase(id);
}

}  // namespace
