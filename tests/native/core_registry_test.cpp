// Window ids, the registry's operations, and the record's lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "core/window_registry.h"

namespace {

TEST(WindowIds, IncreaseByOneAndAreNeverZero) {
  // The second id follows the first directly only because nothing else draws one between these two
  // calls; a draw on another thread would break the check.
  const int32_t a = drawWindowId();
  const int32_t b = drawWindowId();
  EXPECT_GT(a, 0);
  EXPECT_EQ(b, a + 1);
}

TEST(WindowRegistry, FindsOnlyRegisteredIds) {
  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  EXPECT_EQ(registryFind(id).get(), w.get());
  // Ids are handed out upwards one at a time, so one a million ahead has not been drawn yet and
  // cannot belong to another test's window.
  for (int32_t bad : {0, -1, id + 1000000}) EXPECT_EQ(registryFind(bad), nullptr) << bad;
  EXPECT_EQ(registryErase(id).get(), w.get());
  EXPECT_EQ(registryFind(id), nullptr);
  EXPECT_EQ(registryErase(id), nullptr);
}

TEST(WindowRegistry, HundredWindowsEveryOtherDestroyed) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 100; ++i) {
    ids.push_back(drawWindowId());
    registryInsert(ids.back(), makePopoutWindow());
  }
  for (size_t i = 0; i < ids.size(); i += 2) EXPECT_NE(registryErase(ids[i]), nullptr);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(registryFind(ids[i]) != nullptr, i % 2 == 1) << ids[i];
  }
  // The registry outlives this test, so the 50 odd-indexed windows left over must go too; i runs
  // 1, 3 and so on up to 99.
  for (size_t i = 1; i < ids.size(); i += 2) registryErase(ids[i]);
}

TEST(WindowRegistry, ARecordFoundBeforeEraseStaysValidForItsHolder) {
  const int32_t id = drawWindowId();
  registryInsert(id, makePopoutWindow());
  WindowRef held = registryFind(id);
  // A weak pointer adds no owner, so once the registry lets go, held alone keeps the record alive.
  std::weak_ptr<PopoutWindow> watch = held;
  registryErase(id);
  ASSERT_FALSE(watch.expired());
  held->mapRotation.store(45.0f);  // still usable by whoever found it
  held.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(WindowRegistry, FindAndActRunsOnlyForRegisteredIds) {
  const int32_t id = drawWindowId();
  WindowRef w = makePopoutWindow();
  registryInsert(id, w);
  int calls = 0;
  registryFindAndAct(id, [&](PopoutWindow& r) {
    ++calls;
    r.open.store(false);
  });
  registryFindAndAct(id + 1000000, [&](PopoutWindow&) { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(w->open.load());
  registryErase(id);
}

}  // namespace
