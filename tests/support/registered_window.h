// A fixture that registers a fresh window record of the test's own, without
// a window, and erases it afterwards.
#pragma once
#include <gtest/gtest.h>

#include "core/window_registry.h"

struct RegisteredWindowTest : ::testing::Test {
  int32_t id = 0;
  WindowRef w;
  void SetUp() override {
    id = drawWindowId();
    w = makePopoutWindow();
    registryInsert(id, w);
  }
  void TearDown() override { registryErase(id); }
};
