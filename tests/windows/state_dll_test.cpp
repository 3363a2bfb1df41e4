// The theme, track label and overlay exports through the built DLL, called
// the way the host calls them. Each test releases its own load of the DLL, so
// the state it leaves (the overlay's record) ends when nothing else holds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cmath>

#include "support/dll_host.h"

namespace {

const char* const kStateExports[] = {
    "KXPOPOUT_SetTrackLabels",        "KXPOPOUT_SetTrackLabelStyle",
    "KXPOPOUT_SetTrackLabelsEnabled", "KXPOPOUT_SetTheme",
    "KXPOPOUT_GetOverlayEventId",     "KXPOPOUT_GetOverlayWindowHandle",
    "KXPOPOUT_SetOverlayVisible",     "KXPOPOUT_SetOverlayAlpha",
    "KXPOPOUT_SetOverlayMapAlpha",    "KXPOPOUT_SetOverlayMapBgAlpha",
    "KXPOPOUT_SetOverlayMapTexture",  "KXPOPOUT_SetOverlayDeviceTexture",
    "KXPOPOUT_SetOverlayInput",       "KXPOPOUT_PollOverlayInput",
    "KXPOPOUT_OverlayWantsMouse",     "KXPOPOUT_GetOverlayMapView",
    "KXPOPOUT_GetOverlayMouseMapPos",
};

TEST(StateDll, OverlayIdRecordAndGettersAtTheBoundary) {
  DllHost host;
  ASSERT_TRUE(host.load()) << "LoadLibrary of VantorNative.dll failed";
  for (const char* name : kStateExports)
    EXPECT_NE(host.fn<void (*)()>(name), nullptr) << name << " is not exported";

  EXPECT_EQ(host.fn<int (*)()>("KXPOPOUT_GetOverlayEventId")(), 99024897);

  auto handle = host.fn<int (*)()>("KXPOPOUT_GetOverlayWindowHandle");
  const int id = handle();
  EXPECT_NE(id, 0);
  EXPECT_EQ(handle(), id);
  // the overlay's record is registered and open: it reports its initial size
  int w = 0, h = 0;
  host.fn<void (*)(int, int*, int*)>("KXPOPOUT_GetWindowSize")(id, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  EXPECT_EQ(host.fn<int (*)()>("KXPOPOUT_OverlayWantsMouse")(), 0);
  InputEvent out[4] = {};
  auto poll = host.fn<int (*)(InputEvent*, int)>("KXPOPOUT_PollOverlayInput");
  EXPECT_EQ(poll(out, 0), 0);
  EXPECT_EQ(poll(out, 4), 0);

  // no overlay frame has drawn the map in this process
  float mw = 7, mh = 7, mx = 7, my = 7;
  host.fn<void (*)(float*, float*)>("KXPOPOUT_GetOverlayMapView")(&mw, &mh);
  EXPECT_EQ(mw, 0.0f);
  EXPECT_EQ(mh, 0.0f);
  auto mapPos = host.fn<void (*)(float*, float*)>("KXPOPOUT_GetOverlayMouseMapPos");
  host.fn<void (*)(float, float, float, float, int, int, int)>("KXPOPOUT_SetOverlayInput")(
      1920, 1080, 300, 150, 1, 0, 120);
  mapPos(&mx, &my);
  EXPECT_EQ(mx, -1.0f);
  EXPECT_EQ(my, -1.0f);
  mapPos(nullptr, nullptr);
  host.fn<void (*)(float*, float*)>("KXPOPOUT_GetOverlayMapView")(nullptr, nullptr);
  host.unload();
}

TEST(StateDll, OutOfRangeAndNullArgumentsAreHarmless) {
  DllHost host;
  ASSERT_TRUE(host.load());
  const float nan = std::nanf("");
  host.fn<void (*)(float)>("KXPOPOUT_SetOverlayAlpha")(nan);
  host.fn<void (*)(float)>("KXPOPOUT_SetOverlayMapAlpha")(-5.0f);
  host.fn<void (*)(float)>("KXPOPOUT_SetOverlayMapBgAlpha")(7.0f);
  host.fn<void (*)(const KXP_ThemePalette*, int)>("KXPOPOUT_SetTheme")(nullptr, 99);

  // a label call whose single run reaches far outside the point arrays
  using SetLabels = void (*)(int, const wchar_t*, const float*, const float*, const float*,
                             const float*, const int*, const int*, const float*, const float*,
                             int);
  auto setLabels = host.fn<SetLabels>("KXPOPOUT_SetTrackLabels");
  const int id = host.fn<int (*)()>("KXPOPOUT_GetOverlayWindowHandle")();
  const float f[] = {0.5f}, pts[] = {0.1f, 0.2f};
  const int first[] = {INT_MIN}, count[] = {-1};
  setLabels(id, L"Yard\r\n", f, f, pts, pts, first, count, f, nullptr, 1);
  setLabels(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3);
  setLabels(12345, L"x", f, f, pts, pts, first, count, f, nullptr, 1);
  host.fn<void (*)(int, bool)>("KXPOPOUT_SetTrackLabelsEnabled")(id, false);

  // the DLL is still serving calls
  EXPECT_EQ(host.fn<int (*)()>("KXPOPOUT_GetOverlayWindowHandle")(), id);
  host.unload();
}

// A null output once wrote through null inside the DLL: an access violation
// in the game, which no exception guard catches.
TEST(StateDll, WindowGettersSkipNullOutputs) {
  DllHost host;
  ASSERT_TRUE(host.load());
  const int id = host.fn<int (*)()>("KXPOPOUT_GetOverlayWindowHandle")();
  auto size = host.fn<void (*)(int, int*, int*)>("KXPOPOUT_GetWindowSize");
  auto state = host.fn<void (*)(int, int*, int*, float*, float*)>("KXPOPOUT_GetPersistedState");
  for (const int who : {id, 0}) {  // a record, and an id that names none
    int h = -1;
    size(who, nullptr, nullptr);
    size(who, nullptr, &h);
    EXPECT_EQ(h, who ? 600 : 0);
    float zoom = -1;
    state(who, nullptr, nullptr, nullptr, nullptr);
    state(who, nullptr, nullptr, nullptr, &zoom);
    EXPECT_EQ(zoom, 500.0f);
  }
  InputEvent* none = nullptr;
  EXPECT_EQ(host.fn<int (*)(int, InputEvent*, int)>("KXPOPOUT_PollInputEvents")(id, none, 8), 0);
  EXPECT_EQ(host.fn<int (*)(InputEvent*, int)>("KXPOPOUT_PollOverlayInput")(none, 8), 0);
  host.unload();
}

}  // namespace
