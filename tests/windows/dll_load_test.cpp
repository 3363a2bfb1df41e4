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

TEST(DllExports, SettersAndGettersRoundTripOnARegisteredRecord) {
  DllHost host;
  ASSERT_TRUE(host.load());
  // the overlay's record is the one a host can register without a window
  const int id = host.fn<int (*)()>("KXPOPOUT_GetOverlayWindowHandle")();
  ASSERT_GT(id, 0);
  host.fn<void (*)(int, bool)>("KXPOPOUT_SetFollowPlayer")(id, true);
  host.fn<void (*)(int, bool)>("KXPOPOUT_SetMapSyncPlayer")(id, true);
  host.fn<void (*)(int, float)>("KXPOPOUT_SetMapRotation")(id, 270.25f);
  host.fn<void (*)(int, float)>("KXPOPOUT_SetMapZoom")(id, 1234.5f);
  int follow = 0, sync = 0;
  float rotation = 0, zoom = 0;
  host.fn<void (*)(int, int*, int*, float*, float*)>("KXPOPOUT_GetPersistedState")(
      id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 1);
  EXPECT_EQ(sync, 1);
  EXPECT_EQ(rotation, 270.25f);
  EXPECT_EQ(zoom, 1234.5f);
  int w = 0, h = 0;
  host.fn<void (*)(int, int*, int*)>("KXPOPOUT_GetWindowSize")(id, &w, &h);
  EXPECT_EQ(w, 800);  // the record's initial client size; it is open
  EXPECT_EQ(h, 600);
  // strings and lists cross the boundary as wchar_t
  host.fn<void (*)(int, const wchar_t*)>("KXPOPOUT_SetStatusText")(id, L"Ready \u00e9");
  host.fn<void (*)(int, const wchar_t*)>("KXPOPOUT_SetLocoList")(id, L"A\nB");
  InputEvent out[4];
  EXPECT_EQ(host.fn<int (*)(int, InputEvent*, int)>("KXPOPOUT_PollInputEvents")(id, out, 4), 0);
  host.unload();
}

}  // namespace
