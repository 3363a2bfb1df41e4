// Loads the built DLL as the host does and calls exports through GetProcAddress.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/dll_host.h"

namespace {

TEST(DllExports, UnregisteredIdsReportFixedDefaults) {
  DllHost host;
  ASSERT_TRUE(host.load()) << "LoadLibrary of VantorNative.dll failed";
  auto getSize = host.fn<void (*)(int, int*, int*)>("KXPOPOUT_GetWindowSize");
  auto getState = host.fn<void (*)(int, int*, int*, float*, float*)>("KXPOPOUT_GetPersistedState");
  auto poll = host.fn<int (*)(int, InputEvent*, int)>("KXPOPOUT_PollInputEvents");
  ASSERT_TRUE(getSize && getState && poll);
  for (int id : {0, -1, 12345}) {
    int w = 7, h = 7;
    getSize(id, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    int follow = 7, sync = 7;
    float rot = 7, zoom = 7;
    getState(id, &follow, &sync, &rot, &zoom);
    EXPECT_EQ(follow, 0);
    EXPECT_EQ(sync, 0);
    EXPECT_EQ(rot, 0.0f);
    EXPECT_EQ(zoom, 500.0f);
    InputEvent out[4];
    EXPECT_EQ(poll(id, out, 4), 0);
  }
  // setters on unknown ids do nothing and do not crash
  host.fn<void (*)(int, float)>("KXPOPOUT_SetMapRotation")(999, 90.0f);
  host.fn<void (*)(int, const wchar_t*)>("KXPOPOUT_SetStatusText")(999, L"x");
  host.fn<void (*)(int, const wchar_t*)>("KXPOPOUT_SetLocoList")(999, L"a\nb");
}

}  // namespace
