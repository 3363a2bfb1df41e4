// A suite of Windows test cases that share one load of the built DLL. It is
// given back after the suite, once the window threads its cases left running
// past destroy have had kReturnMs to return out of the library.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "support/dll_host.h"

template <class Suite, DWORD kReturnMs = 200>
struct DllSuite : ::testing::Test {
  static DllHost*& suiteLoad() {
    static DllHost* load = nullptr;
    return load;
  }
  static void SetUpTestSuite() {
    suiteLoad() = new DllHost();
    suiteLoad()->load();
  }
  static void TearDownTestSuite() {
    Sleep(kReturnMs);
    delete suiteLoad();
    suiteLoad() = nullptr;
  }
};
