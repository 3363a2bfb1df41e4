// Overlay exports and their logic: alpha clamps, input, the overlay queue,
// the mouse-to-map formula and the overlay record. Tests of the exports put
// the process-wide overlay state back to its initial values around them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/input_event.h"
#include "core/window_registry.h"
#include "overlay/overlay_access.h"
#include "vantor_native.h"

namespace {

// The sink is as large as the queue's capacity, so one call can take all that waits; the events
// are thrown away.
void drain(InputEventQueue& q) {
  InputEvent sink[kInputEventQueueCapacity];
  popEvents(q, sink, kInputEventQueueCapacity);
}

// Back to the values at load (the record id aside, which these tests never set).
void resetOverlayState() {
  OverlayState& s = overlayState;
  s.overlayVisible.exchange(false);
  s.overlayAlpha.exchange(1.0f);
  s.overlayMapAlpha.exchange(1.0f);
  s.overlayBgAlpha.exchange(1.0f);
  // A test may have stored the address of one of its own locals here, which dangles once the test
  // returns; overlayDeviceTexture below is cleared for the same reason.
  s.overlayMapTexture.exchange(nullptr);
  s.overlayMapU0.exchange(0.0f);
  // V starts at 1 and ends at 0, so the initial image rectangle runs upside down in V while U runs
  // from 0 to 1.
  s.overlayMapV0.exchange(1.0f);
  s.overlayMapU1.exchange(1.0f);
  s.overlayMapV1.exchange(0.0f);
  s.overlayDeviceTexture.exchange(nullptr);
  s.overlayDisplayWidth.exchange(0.0f);
  s.overlayDisplayHeight.exchange(0.0f);
  s.overlayMouseX.exchange(-1.0f);
  s.overlayMouseY.exchange(-1.0f);
  s.overlayLeftDown.exchange(false);
  s.overlayRightDown.exchange(false);
  s.overlayWheelDelta.exchange(0);
  s.overlayWantsMouse.exchange(false);
  // An origin of -1 with a size of 0 is the state before any frame; the getters' test counts on it
  // for its 0 by 0 view and its mouse position of -1, -1.
  s.overlayMapOriginX.exchange(-1.0f);
  s.overlayMapOriginY.exchange(-1.0f);
  s.overlayMapWidth.exchange(0.0f);
  s.overlayMapHeight.exchange(0.0f);
  drain(s.overlayEvents);
}

// The exports work on one process-wide state, so it is reset on both sides: before, so that no
// test depends on what ran earlier, and after, so that nothing set here reaches a test outside
// this fixture.
struct OverlayExports : ::testing::Test {
  void SetUp() override { resetOverlayState(); }
  void TearDown() override { resetOverlayState(); }
};

// The window's alpha has a floor of 0.1, while the map's and the background's may go down to 0.
// NaN compares false with every limit, so an ordinary clamp can let it through; here it has to be
// stored as 1.
TEST_F(OverlayExports, AlphasAreLimitedNaNIncluded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    void (*set)(float);
    // The atomic is read directly, because what counts is the value stored, not one corrected on
    // reading.
    std::atomic<float>* field;
    float in, stored;
  } cases[] = {
      {"window 0", KXPOPOUT_SetOverlayAlpha, &overlayState.overlayAlpha, 0.0f, 0.1f},
      {"window 5", KXPOPOUT_SetOverlayAlpha, &overlayState.overlayAlpha, 5.0f, 1.0f},
      {"window NaN", KXPOPOUT_SetOverlayAlpha, &overlayState.overlayAlpha, nan, 1.0f},
      {"window 0.5", KXPOPOUT_SetOverlayAlpha, &overlayState.overlayAlpha, 0.5f, 0.5f},
      {"window -inf", KXPOPOUT_SetOverlayAlpha, &overlayState.overlayAlpha, -inf, 0.1f},
      {"map -1", KXPOPOUT_SetOverlayMapAlpha, &overlayState.overlayMapAlpha, -1.0f, 0.0f},
      {"map 2", KXPOPOUT_SetOverlayMapAlpha, &overlayState.overlayMapAlpha, 2.0f, 1.0f},
      {"map NaN", KXPOPOUT_SetOverlayMapAlpha, &overlayState.overlayMapAlpha, nan, 1.0f},
      {"map 0.05", KXPOPOUT_SetOverlayMapAlpha, &overlayState.overlayMapAlpha, 0.05f, 0.05f},
      {"background -1", KXPOPOUT_SetOverlayMapBgAlpha, &overlayState.overlayBgAlpha, -1.0f, 0.0f},
      {"background inf", KXPOPOUT_SetOverlayMapBgAlpha, &overlayState.overlayBgAlpha, inf, 1.0f},
      {"background NaN", KXPOPOUT_SetOverlayMapBgAlpha, &overlayState.overlayBgAlpha, nan, 1.0f},
      {"background 0.3", KXPOPOUT_SetOverlayMapBgAlpha, &overlayState.overlayBgAlpha, 0.3f, 0.3f},
  };
  for (const auto& c : cases) {
    c.set(c.in);
    EXPECT_EQ(c.field->load(), c.stored) << c.what;
  }
}

TEST_F(OverlayExports, SettersStoreWhatTheHostSent) {
  int texture = 0, device = 0;
  // Any nonzero int means visible, not just 1.
  KXPOPOUT_SetOverlayVisible(7);
  EXPECT_TRUE(overlayState.overlayVisible.load());
  KXPOPOUT_SetOverlayVisible(0);
  EXPECT_FALSE(overlayState.overlayVisible.load());

  // Four different values, so that two corners stored in each other's place would show.
  KXPOPOUT_SetOverlayMapTexture(&texture, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(overlayState.overlayMapTexture.load(), &texture);
  EXPECT_EQ(overlayState.overlayMapU0.load(), 0.1f);
  EXPECT_EQ(overlayState.overlayMapV0.load(), 0.2f);
  EXPECT_EQ(overlayState.overlayMapU1.load(), 0.3f);
  EXPECT_EQ(overlayState.overlayMapV1.load(), 0.4f);
  KXPOPOUT_SetOverlayDeviceTexture(&device);
  EXPECT_EQ(overlayState.overlayDeviceTexture.load(), &device);

  // Position and buttons are replaced by each call, but the wheel adds up: 120 and 120 leave 240.
  // The left button goes from 2 (down) to 0 (up), and the right one from 0 to -1, which counts as
  // down because it is nonzero.
  KXPOPOUT_SetOverlayInput(1920, 1080, 300, 150, 2, 0, 120);
  KXPOPOUT_SetOverlayInput(1920, 1080, 310, 160, 0, -1, 120);
  EXPECT_EQ(overlayState.overlayDisplayWidth.load(), 1920.0f);
  EXPECT_EQ(overlayState.overlayDisplayHeight.load(), 1080.0f);
  EXPECT_EQ(overlayState.overlayMouseX.load(), 310.0f);
  EXPECT_EQ(overlayState.overlayMouseY.load(), 160.0f);
  EXPECT_FALSE(overlayState.overlayLeftDown.load());
  EXPECT_TRUE(overlayState.overlayRightDown.load());
  // two notches wait for the next frame
  EXPECT_EQ(overlayState.overlayWheelDelta.load(), 240);
}

TEST_F(OverlayExports, GettersBeforeAnyFrameAndWithNullPointers) {
  // The sevens are values no getter should give here, so an output left unwritten is noticed.
  float w = 7, h = 7, x = 7, y = 7;
  KXPOPOUT_GetOverlayMapView(&w, &h);
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(h, 0.0f);
  KXPOPOUT_GetOverlayMouseMapPos(&x, &y);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  // Either pointer may be null, or both; these two calls pass if they return at all.
  KXPOPOUT_GetOverlayMapView(nullptr, nullptr);
  KXPOPOUT_GetOverlayMouseMapPos(nullptr, nullptr);

  // Set by hand in place of a drawn frame. The null width below must not keep the height from
  // being written.
  overlayState.overlayMapWidth.exchange(400.0f);
  overlayState.overlayMapHeight.exchange(200.0f);
  KXPOPOUT_GetOverlayMapView(nullptr, &h);
  EXPECT_EQ(h, 200.0f);

  EXPECT_EQ(KXPOPOUT_GetOverlayEventId(), 99024897);
  EXPECT_EQ(KXPOPOUT_OverlayWantsMouse(), 0);
  overlayState.overlayWantsMouse.exchange(true);
  EXPECT_EQ(KXPOPOUT_OverlayWantsMouse(), 1);
}

TEST_F(OverlayExports, PollMovesEventsUnfilteredAndInOrder) {
  InputEventQueue& q = overlayState.overlayEvents;
  pushEvent(q, {kEventMouseMove, 0.1f, 0.2f, 0.0f});
  pushEvent(q, {kEventWheel, 0.5f, 0.5f, 2.0f});
  pushEvent(q, {kEventLeftUp, 0.3f, 0.4f, 0.0f});
  InputEvent out[4] = {};
  // Room for zero or fewer events takes nothing, and the three queued ones must still be there
  // afterwards.
  EXPECT_EQ(KXPOPOUT_PollOverlayInput(out, 0), 0);
  EXPECT_EQ(KXPOPOUT_PollOverlayInput(out, -1), 0);
  EXPECT_EQ(queuedEventCount(q), 3);

  // the overlay's interface holding the mouse does not filter this queue
  overlayState.overlayWantsMouse.exchange(true);
  // A short buffer takes the oldest two and leaves the third for the next poll. The assertion on
  // the count comes first because the entries of out mean nothing beyond it.
  ASSERT_EQ(KXPOPOUT_PollOverlayInput(out, 2), 2);
  EXPECT_EQ(out[0].kind, kEventMouseMove);
  EXPECT_EQ(out[1].kind, kEventWheel);
  EXPECT_EQ(out[1].value, 2.0f);
  ASSERT_EQ(KXPOPOUT_PollOverlayInput(out, 4), 1);
  EXPECT_EQ(out[0].kind, kEventLeftUp);
  EXPECT_EQ(KXPOPOUT_PollOverlayInput(out, 4), 0);
}

// Origin and size of the map image, then the mouse, all in display pixels; the last two are the
// expected fractions of the image.
struct MapPosCase {
  const char* what;
  float ox, oy, w, h, mx, my;
  float x, y;
};

// Each fraction is (mouse - origin) / size: for the centre (300 - 100) / 400 = 0.5 and (150 - 50)
// / 200 = 0.5. Positions outside the image are not clamped, so x = 600 gives 1.25. A size of zero
// or less, or a negative x origin, gives -1 for both; a negative y origin does not: (50 + 50) /
// 200 = 0.5.
TEST(OverlayMouseMapPos, FractionsOfTheMapImage) {
  const MapPosCase cases[] = {
      {"no frame yet", -1, -1, 0, 0, 300, 150, -1, -1},
      {"centre", 100, 50, 400, 200, 300, 150, 0.5f, 0.5f},
      {"left of the image", 100, 50, 400, 200, 50, 150, -0.125f, 0.5f},
      {"below and right, unclamped", 100, 50, 400, 200, 600, 350, 1.25f, 1.5f},
      {"origin left of the display", -10, 50, 400, 200, 300, 150, -1, -1},
      {"origin above the display still answers", 100, -50, 400, 200, 300, 50, 0.5f, 0.5f},
      {"zero width", 100, 50, 0, 200, 300, 150, -1, -1},
      {"zero height", 100, 50, 400, 0, 300, 150, -1, -1},
      {"negative width", 100, 50, -400, 200, 300, 150, -1, -1},
  };
  for (const auto& c : cases) {
    // A state of its own for each case, so this test needs no reset of the process-wide one.
    OverlayState s;
    s.overlayMapOriginX.exchange(c.ox);
    s.overlayMapOriginY.exchange(c.oy);
    s.overlayMapWidth.exchange(c.w);
    s.overlayMapHeight.exchange(c.h);
    setOverlayInput(s, 1920, 1080, c.mx, c.my, 0, 0, 0);
    float x = 7, y = 7;
    overlayMouseMapPos(s, &x, &y);
    EXPECT_FLOAT_EQ(x, c.x) << c.what;
    EXPECT_FLOAT_EQ(y, c.y) << c.what;
    // With x null, y must still come out the same.
    float onlyY = 7;
    overlayMouseMapPos(s, nullptr, &onlyY);
    EXPECT_FLOAT_EQ(onlyY, c.y) << c.what;
  }
}

TEST(OverlayRecord, CreatedOnceUnderTheNextIdAndRegisteredOpen) {
  OverlayState s;
  // Drawing an id uses it up, so the overlay's must be the next one. This holds only while nothing
  // else draws ids between these lines.
  const int32_t before = drawWindowId();
  const int32_t id = overlayWindowHandle(s);
  EXPECT_EQ(id, before + 1);
  EXPECT_EQ(overlayWindowHandle(s), id);
  EXPECT_EQ(s.overlayWindowId.load(), id);
  EXPECT_EQ(drawWindowId(), id + 1) << "a window made after the overlay skips its id";

  WindowRef record = registryFind(id);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->open.load());
  int w = 0, h = 0;
  KXPOPOUT_GetWindowSize(id, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // The state is a local but the registry is process-wide: without this the record would outlive
  // the test.
  registryErase(id);
}

// The host may destroy the record through KXPOPOUT_DestroyWindow (for a
// record without a window, its erasure): the handle must not keep naming it,
// or what the host sends through it goes nowhere.
TEST(OverlayRecord, MadeAgainUnderANewIdAfterTheHostDestroyedIt) {
  OverlayState s;
  const int32_t first = overlayWindowHandle(s);
  ASSERT_NE(first, 0);
  // Only the registry's entry goes; s still holds the first id, which the next call has to notice
  // and replace.
  registryErase(first);
  ASSERT_FALSE(registryFind(first));
  const int32_t second = overlayWindowHandle(s);
  EXPECT_GT(second, first) << "ids are never reused";
  EXPECT_EQ(overlayWindowHandle(s), second);
  const WindowRef record = registryFind(second);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->open.load());
  // Sent through the id and read through the reference, which shows that the new id leads to this
  // very record.
  KXPOPOUT_SetMapZoom(second, 1234.0f);
  EXPECT_EQ(record->mapZoom.load(), 1234.0f);
  registryErase(second);
}

}  // namespace
