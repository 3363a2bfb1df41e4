// The list of render-thread releases: each runs once, in the order posted,
// at the next render event or at device shutdown; one bound to a thread only
// at that thread's event (or at shutdown); one that throws stops no other;
// one posted by a release waits for the next event; after the unload one
// runs where it is posted, until a load lists them again.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "render/render_releases.h"

namespace {

struct RenderReleases : ::testing::Test {
  void SetUp() override {  // nothing left from another test
    resumeRenderReleases();
    runAllRenderReleases();
  }
  void TearDown() override {
    resumeRenderReleases();
    runAllRenderReleases();
  }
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

TEST_F(RenderReleases, AfterTheUnloadOneRunsWhereItIsPostedUntilALoad) {
  std::vector<std::string> ran;
  postRenderRelease([&ran] { ran.push_back("listed"); }, 7);
  endRenderReleases();  // what is listed runs now, for any thread
  EXPECT_EQ(ran, (std::vector<std::string>{"listed"}));
  struct Case {
    const char* name;
    uint32_t thread;
  } cases[] = {{"any", 0}, {"bound to another thread", 7}};
  for (const Case& c : cases) {
    postRenderRelease([&ran, &c] { ran.push_back(c.name); }, c.thread);
    EXPECT_EQ(ran.back(), c.name) << "no render event comes after the unload";
  }
  postRenderRelease([] { throw std::runtime_error("release failed"); });  // goes no further
  resumeRenderReleases();
  postRenderRelease([&ran] { ran.push_back("after the load"); });
  EXPECT_EQ(ran.size(), 3u);
  runRenderReleases();
  EXPECT_EQ(ran.back(), "after the load");
}

}  // namespace
