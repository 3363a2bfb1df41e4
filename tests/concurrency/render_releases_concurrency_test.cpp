// Window threads posting releases while the render thread runs them at every
// event and a device shutdown runs what is left, or while the unload ends the
// list: every release runs exactly once, and the render thread never waits
// for the posters.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "render/render_releases.h"

namespace {

TEST(RenderReleasesUnderLoad, EveryReleaseRunsExactlyOnce) {
  constexpr int kPosters = 4, kEach = 2000;
  auto runs = std::make_shared<std::vector<std::atomic<int>>>(kPosters * kEach);
  std::atomic<bool> posting{true};
  std::thread render([&] {
    while (posting.load()) runRenderReleases();
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([runs, p] {
      for (int i = 0; i < kEach; ++i) {
        const int slot = p * kEach + i;
        postRenderRelease([runs, slot] { (*runs)[slot].fetch_add(1); });
      }
    });
  }
  for (std::thread& t : posters) t.join();
  posting = false;
  render.join();
  runAllRenderReleases();
  int wrong = 0;
  for (const std::atomic<int>& r : *runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
}

// The unload ends the list while window threads post: a release lands in the
// list before the unload's last run, or runs on its poster after it.
TEST(RenderReleasesUnderLoad, EveryReleaseRunsExactlyOnceAcrossTheUnload) {
  constexpr int kPosters = 4, kEach = 2000;
  auto runs = std::make_shared<std::vector<std::atomic<int>>>(kPosters * kEach);
  std::atomic<int> started{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([runs, p, &started] {
      started.fetch_add(1);
      for (int i = 0; i < kEach; ++i) {
        const int slot = p * kEach + i;
        postRenderRelease([runs, slot] { (*runs)[slot].fetch_add(1); }, 7);
      }
    });
  }
  while (started.load() < kPosters) std::this_thread::yield();
  endRenderReleases();
  for (std::thread& t : posters) t.join();
  int wrong = 0;
  for (const std::atomic<int>& r : *runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
  resumeRenderReleases();
  runAllRenderReleases();
  for (const std::atomic<int>& r : *runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
