// The overlay's map events and close button through the built DLL: kinds and
// fractions of presses, drags, releases, right clicks and the wheel over the
// image, nothing from gestures that start outside it, OverlayClosed, and a
// record made again after the host destroyed it.
#include "windows/overlay_dll_fixture.h"

namespace {

struct Want {
  int32_t kind;
  float fx, fy, value;
};

class OverlayEventsTest : public OverlayDllTest {
 protected:
  MapRect r;

  void SetUp() override {
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 2; ++i) {  // the window exists and is hovered from here on
      input(-1, -1);
      frame();
    }
    r = mapRect();
    ASSERT_GT(r.w, 0.0f);
  }
};

TEST_F(OverlayEventsTest, PressDragReleaseRightAndWheelOverTheImage) {
  const float outsideX = (80.0f - 30.0f - r.x) / r.w;  // left of the window: nx < 0
  const float toolbarY = (r.h - 11.0f) / r.h;           // the status text, over the image
  struct Step {
    const char* name;
    float fx, fy;
    bool left, right;
    std::vector<int> wheels;  // SetOverlayInput calls before the frame
    std::vector<Want> want;
  } steps[] = {
      {"hover", 0.25f, 0.5f, false, false, {0}, {}},
      {"press", 0.25f, 0.5f, true, false, {0}, {{1, 0.25f, 0.5f, 0}}},
      {"drag", 0.5f, 0.4f, true, false, {0}, {{0, 0.5f, 0.4f, 0}}},
      {"held still", 0.5f, 0.4f, true, false, {0}, {}},
      {"release", 0.5f, 0.4f, false, false, {0}, {{2, 0.5f, 0.4f, 0}}},
      {"right press", 0.5f, 0.4f, false, true, {0}, {}},
      {"right release", 0.5f, 0.4f, false, false, {0}, {{4, 0.5f, 0.4f, 0}}},
      // a right gesture is the host's when it starts on the image, wherever it ends
      {"right press on the toolbar", 0.3f, toolbarY, false, true, {0}, {}},
      {"its release over the image", 0.3f, 0.5f, false, false, {0}, {}},
      {"right press on the image", 0.3f, 0.5f, false, true, {0}, {}},
      {"its release over the toolbar", 0.3f, toolbarY, false, false, {0}, {{4, 0.3f, toolbarY, 0}}},
      {"one notch", 0.5f, 0.4f, false, false, {120}, {{5, 0.5f, 0.4f, 1.0f}}},
      {"two calls add up", 0.5f, 0.4f, false, false, {120, 120}, {{5, 0.5f, 0.4f, 2.0f}}},
      {"press while moving", 0.3f, 0.6f, true, false, {0}, {{1, 0.3f, 0.6f, 0}, {0, 0.3f, 0.6f, 0}}},
      {"drag off the window", outsideX, 0.6f, true, false, {0}, {{0, outsideX, 0.6f, 0}}},
      {"release outside", outsideX, 0.6f, false, false, {0}, {{2, outsideX, 0.6f, 0}}},
      {"wheel outside", outsideX, 0.6f, false, false, {-120}, {}},
      {"right click outside", outsideX, 0.6f, false, true, {0}, {}},
      {"right release outside", outsideX, 0.6f, false, false, {0}, {}},
      {"press outside", outsideX, 0.6f, true, false, {0}, {}},
      {"drag in from outside", 0.5f, 0.5f, true, false, {0}, {}},
      {"release after", 0.5f, 0.5f, false, false, {0}, {}},
  };
  for (const Step& s : steps) {
    for (int wheel : s.wheels)
      x.SetOverlayInput(kDisplayW, kDisplayH, r.px(s.fx), r.py(s.fy), s.left, s.right, wheel);
    mouseX = r.px(s.fx);
    mouseY = r.py(s.fy);
    frame();
    const std::vector<InputEvent> got = overlayEvents();
    ASSERT_EQ(got.size(), s.want.size()) << s.name;
    for (size_t i = 0; i < got.size(); ++i) {
      // the UI library works on whole pixels of the mouse position
      const float fx = (std::floor(r.px(s.want[i].fx)) - r.x) / r.w;
      const float fy = (std::floor(r.py(s.want[i].fy)) - r.y) / r.h;
      EXPECT_EQ(got[i].kind, s.want[i].kind) << s.name << " #" << i;
      EXPECT_NEAR(got[i].x, fx, 1e-5) << s.name << " #" << i;
      EXPECT_NEAR(got[i].y, fy, 1e-5) << s.name << " #" << i;
      EXPECT_EQ(got[i].value, s.want[i].value) << s.name << " #" << i;
    }
  }
  const int record = x.GetOverlayWindowHandle();
  for (const InputEvent& e : recordEvents(record)) EXPECT_EQ(e.kind, 6) << "map events stay off the record";
}

TEST_F(OverlayEventsTest, CloseButtonSendsOneOverlayClosedAndTheWindowStays) {
  const int record = x.GetOverlayWindowHandle();
  ASSERT_NE(record, 0);
  recordEvents(record);
  // the close button ends the title bar, one font height square
  const float title = r.y - 80.0f;
  const float cx = 80.0f + 720.0f - title / 2.0f - 2.0f, cy = 80.0f + title / 2.0f;
  for (bool left : {false, true, false}) {
    input(cx, cy, left);
    frame();
  }
  const std::vector<InputEvent> got = recordEvents(record);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, 6);
  EXPECT_EQ(got[0].x, 14.0f);
  EXPECT_EQ(got[0].y, 0.0f);
  EXPECT_EQ(got[0].value, 0.0f);
  EXPECT_TRUE(overlayEvents().empty());

  input(-1, -1);
  frame();  // still drawn: hiding is the host's
  EXPECT_TRUE(recordEvents(record).empty());
  const std::vector<uint32_t> p = pixels();
  EXPECT_TRUE(closeRgb(at(p, r.px(0.25f), r.py(0.25f)), tinted(kTexels[0])));
}

// The host destroys the overlay's record through the DLL's own destroy: the
// handle then names a new record, made as on first use, whose interface the
// overlay draws and whose queue takes its commands; the map's events go on.
TEST_F(OverlayEventsTest, ADestroyedRecordIsMadeAgainAndServesTheInterface) {
  // One colour throughout, so the image's edges sample no other texel.
  ID3D11Texture2D* plain = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM,
                                             std::vector<uint32_t>(4, kTexels[2]));
  ASSERT_NE(plain, nullptr);
  x.SetOverlayMapTexture(plain, 0, 0, 1, 1);
  input(-1, -1);
  frame();
  // The toolbar covers the image's bottom-left corner while a record serves it.
  const float bx = r.px(0.02f), by = r.y + r.h - 8.0f;
  EXPECT_FALSE(closeRgb(at(pixels(), bx, by), tinted(kTexels[2])));

  const int record = x.GetOverlayWindowHandle();
  x.DestroyWindow(record);
  const int again = x.GetOverlayWindowHandle();
  EXPECT_GT(again, record) << "the destroyed id is still handed out";
  EXPECT_EQ(x.GetOverlayWindowHandle(), again);
  input(-1, -1);
  frame();
  r = mapRect();
  recordEvents(again);
  const float title = r.y - 80.0f;
  const float cx = 80.0f + 720.0f - title / 2.0f - 2.0f, cy = 80.0f + title / 2.0f;
  for (bool left : {false, true, false}) {  // the close button
    input(cx, cy, left);
    frame();
  }
  const std::vector<InputEvent> commands = recordEvents(again);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, 6);
  EXPECT_EQ(commands[0].x, 14.0f);
  for (bool left : {false, true, false}) {
    input(r.px(0.5f), r.py(0.5f), left);
    frame();
  }
  const std::vector<InputEvent> got = overlayEvents();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[1].kind, 2);
  const uint32_t corner = at(pixels(), r.px(0.02f), r.y + r.h - 8.0f);
  EXPECT_FALSE(closeRgb(corner, tinted(kTexels[2]))) << "no interface over the map: " << std::hex << corner;
  x.SetOverlayMapTexture(map, 0, 0, 1, 1);
  plain->Release();
}

}  // namespace
