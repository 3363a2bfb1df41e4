// The list of render-thread releases: each runs once, in the order posted,
// at the next render event or at device shutdown; one bound to a thread only
// at that thread's event (or at shutdown); one that throws stops no other;
// one posted by a release waits for the next event.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "render/render_releases.h"

namespace {

struct RenderReleases : ::testing::Test {
  void SetUp() override { runAllRenderReleases(); }  // nothing left from another test
  void TearDown() override { runAllRenderReleases(); }
};

TEST_F(RenderReleases, EachRunsOnceInOrderAtTheNextEvent) {
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) postRenderRelease([&ran, i] { ran.push_back(i); });
  runRenderReleases();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  runRenderReleases();
  runAllRenderReleases();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(RenderReleases, OneBoundToAThreadWaitsForThatThreadsEvent) {
  std::vector<std::string> ran;
  postRenderRelease([&ran] { ran.push_back("7a"); }, 7);
  postRenderRelease([&ran] { ran.push_back("any"); });
  postRenderRelease([&ran] { ran.push_back("7b"); }, 7);
  runRenderReleases(8);
  EXPECT_EQ(ran, (std::vector<std::string>{"any"}));
  runRenderReleases(7);
  EXPECT_EQ(ran, (std::vector<std::string>{"any", "7a", "7b"}));
  runRenderReleases(7);
  EXPECT_EQ(ran.size(), 3u);
  postRenderRelease([&ran] { ran.push_back("9"); }, 9);
  runAllRenderReleases();  // the device goes: nothing waits for its thread
  EXPECT_EQ(ran.back(), "9");
}

TEST_F(RenderReleases, OneThatThrowsStopsNoOther) {
  int ran = 0;
  postRenderRelease([] { throw std::runtime_error("release failed"); });
  postRenderRelease(RenderRelease());  // empty
  postRenderRelease([&ran] { ++ran; });
  runRenderReleases();
  EXPECT_EQ(ran, 1);
}

TEST_F(RenderReleases, OnePostedByAReleaseWaitsForTheNextEvent) {
  std::vector<const char*> ran;
  postRenderRelease([&ran] {
    ran.push_back("first");
    postRenderRelease([&ran] { ran.push_back("posted by the first"); });
  });
  runRenderReleases();
  ASSERT_EQ(ran.size(), 1u);
  runRenderReleases();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_STREQ(ran[1], "posted by the first");
}

TEST_F(RenderReleases, DeviceShutdownRunsWhatNoEventTook) {
  int ran = 0;
  for (int i = 0; i < 4; ++i) postRenderRelease([&ran] { ++ran; });
  runAllRenderReleases();
  EXPECT_EQ(ran, 4);
  runRenderReleases();
  EXPECT_EQ(ran, 4);
}

}  // namespace
