// A fixture that registers a fresh pop-out window's record (as the window
// side makes it) of the test's own, without a window, and erases it afterwards.
#pragma once
#include <gtest/gtest.h>

#include "core/window_registry.h"
#include "window/window_record.h"

struct RegisteredWindowTest : ::testing::Test {
  int32_t id = 0;
  WindowRef w;
  void SetUp() override {
    id = drawWindowId();
    w = makeWindowRecord();
    registryInsert(id, w);
  }
  void TearDown() override { registryErase(id); }
};
