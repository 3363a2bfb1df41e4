// The compass: its size threshold, the dead zone, rotation by dragging, the
// right-click reset, and the colours as they reach the draw list.
#include <gtest/gtest.h>

#include "ui/compass.h"
#include "ui_fixture.h"

namespace {

struct CompassHarness : MapUiHarness {
  ImVec2 centreOfDial() const {
    const ImVec2 p = compassWindowPos(origin, width, height);
    return ImVec2(p.x + 46.0f, p.y + 46.0f);
  }
  ImVec2 offset(float dx, float dy) const {
    const ImVec2 c = centreOfDial();
    return ImVec2(c.x + dx, c.y + dy);
  }
  const ImVector<ImDrawVert>& compassVertices() const {
    return imguiWindow("##compass_overlay")->DrawList->VtxBuffer;
  }
};

TEST(UiCompass, OnlyMapsTallerThan134PixelsGetOne) {
  for (float h : {134.0f, 135.0f}) {
    CompassHarness ui;
    ui.height = h;
    ui.frame(2);
    EXPECT_EQ(ui.submittedThisFrame("##compass_overlay"), h > 134.0f) << h;
    ui.drag(ui.offset(0, 20), ui.offset(20, 0));
    const std::vector<InputEvent> events = ui.drain();
    if (h > 134.0f)
      EXPECT_FALSE(events.empty());
    else
      EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ui.submittedThisFrame("##toolbar")) << "the toolbar is drawn whatever the size";
  }
}

TEST(UiCompass, PlacedAboveTheToolbarStripInTheLowerRightCorner) {
  CompassHarness ui;
  ui.origin = ImVec2(40, 30);
  ui.frame(2);
  ImGuiWindow* w = ui.imguiWindow("##compass_overlay");
  EXPECT_EQ(w->Pos.x, 40.0f + 800 - 102);
  EXPECT_EQ(w->Pos.y, 30.0f + 600 - 124);
  EXPECT_EQ(w->Size.x, 92.0f);
  EXPECT_EQ(w->Size.y, 92.0f);
}

TEST(UiCompass, TheDeadZoneAroundTheCentreDoesNothing) {
  CompassHarness ui;
  atomicStore(ui.window.mapRotation, 45.0f);
  atomicStore(ui.window.syncRotation, true);
  ui.frame(2);
  ui.moveTo(ui.offset(0, 0));
  ui.button(0, true);
  ui.moveTo(ui.offset(2, 2));   // 8 < 9
  ui.moveTo(ui.offset(0, -3));  // exactly 3 pixels: still inside
  EXPECT_TRUE(ui.drain().empty());
  EXPECT_EQ(ui.window.mapRotation.load(), 45.0f);
  EXPECT_TRUE(ui.window.syncRotation.load());
  ui.moveTo(ui.offset(4, 0));  // out of the dead zone while still holding
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(7, 90.0f)});
  EXPECT_EQ(ui.window.mapRotation.load(), 90.0f);
  EXPECT_FALSE(ui.window.syncRotation.load());
  ui.button(0, false);
}

TEST(UiCompass, HoldingStraightBelowSends180EveryFrame) {
  CompassHarness ui;
  atomicStore(ui.window.syncRotation, true);
  ui.frame(2);
  ui.moveTo(ui.offset(0, 20));
  ui.drain();
  ui.button(0, true);
  EXPECT_FALSE(ui.window.syncRotation.load()) << "cleared in the first frame of the drag";
  ui.frame(4);
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>(5, uiCommand(7, 180.0f)));
  // the button stays held when the pointer leaves the dial
  ui.moveTo(ui.offset(-200, 0));
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(7, 270.0f)});
  ui.button(0, false);
  ui.frame();
  EXPECT_TRUE(ui.drain().empty());
  EXPECT_EQ(ui.window.mapRotation.load(), 270.0f);
}

TEST(UiCompass, AnglesRunClockwiseFromStraightUp) {
  struct Case { float dx, dy, angle; };
  for (const Case& c : {Case{0, -20, 0}, Case{20, 0, 90}, Case{-20, 0, 270}, Case{20, -20, 45}}) {
    CompassHarness ui;
    ui.frame(2);
    ui.moveTo(ui.offset(c.dx, c.dy));
    ui.button(0, true);
    const std::vector<InputEvent> events = ui.drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0].y, c.angle);
    EXPECT_GE(events[0].y, 0.0f);
    EXPECT_LT(events[0].y, 360.0f);
    ui.button(0, false);
  }
}

TEST(UiCompass, RightClickResetsEvenAtZero) {
  for (float start : {90.0f, 0.0f}) {
    CompassHarness ui;
    atomicStore(ui.window.mapRotation, start);
    atomicStore(ui.window.syncRotation, true);
    ui.frame(2);
    ui.click(ui.offset(15, 15), 1);
    EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(8)});
    EXPECT_EQ(ui.window.mapRotation.load(), 0.0f);
    EXPECT_FALSE(ui.window.syncRotation.load());
  }
}

TEST(UiCompass, RightClickDuringADragEndsAtZeroAfterBothCommands) {
  CompassHarness ui;
  ui.frame(2);
  ui.moveTo(ui.offset(20, 0));
  ui.button(0, true);
  ui.drain();
  ImGui::GetIO().MouseDown[1] = true;
  ui.frame();
  EXPECT_EQ(ui.drain(), (std::vector<InputEvent>{uiCommand(7, 90.0f), uiCommand(8)}));
  EXPECT_EQ(ui.window.mapRotation.load(), 0.0f);
}

ImU32 channel(float v) { return static_cast<ImU32>(v * 255.0f); }

TEST(UiCompassColours, AlphaZeroLeavesOnlyTheNeedleOutlines) {
  CompassHarness ui;
  ui.alpha = 0.0f;
  ui.frame(2);
  int outlineNorth = 0, outlineSouth = 0;
  for (const ImDrawVert& v : ui.compassVertices()) {
    const ImU32 a = v.col >> IM_COL32_A_SHIFT;
    if (a == 0) continue;  // anti-aliasing fringes
    EXPECT_EQ(v.col & 0x00FFFFFFu, 0u) << "only black outlines may show";
    outlineNorth += a == 100;
    outlineSouth += a == 80;
    EXPECT_TRUE(a == 100 || a == 80) << a;
  }
  EXPECT_GT(outlineNorth, 0);
  EXPECT_GT(outlineSouth, 0);
}

TEST(UiCompassColours, FaceBrightensWhenHoveredAndHeldButStopsAtWhite) {
  struct Case { float face; int state; ImU32 expected; };  // state 0 idle, 1 hovered, 2 held
  const Case cases[] = {
      {0.5f, 0, IM_COL32(channel(0.5f), channel(0.5f), channel(0.5f), 255)},
      {0.5f, 1, IM_COL32(channel(0.5f * 1.3f), channel(0.5f * 1.3f), channel(0.5f * 1.3f), 255)},
      {0.5f, 2, IM_COL32(channel(0.5f * 1.6f), channel(0.5f * 1.6f), channel(0.5f * 1.6f), 255)},
      {1.0f, 2, IM_COL32(255, 255, 255, 255)},
  };
  for (const Case& c : cases) {
    CompassHarness ui;
    ui.palette.compassFace = {c.face, c.face, c.face, 1.0f};
    ui.frame(2);
    ui.moveTo(c.state ? ui.offset(0, 20) : ImVec2(5, 5));
    if (c.state == 2) ui.button(0, true);
    ui.frame();
    ASSERT_FALSE(ui.compassVertices().empty());
    EXPECT_EQ(ui.compassVertices()[0].col, c.expected) << "face " << c.face << " state " << c.state;
  }
}

TEST(UiCompassColours, OutOfRangePaletteValuesCannotSpillIntoOtherChannels) {
  CompassHarness ui;
  ui.palette.compassFace = {2.0f, -1.0f, 0.0f, 1.0f};
  ui.frame(2);
  EXPECT_EQ(ui.compassVertices()[0].col, IM_COL32(255, 0, 0, 255));
}

TEST(UiCompass, TooltipShownWhileHovered) {
  CompassHarness ui;
  ui.frame(2);
  ui.moveTo(ui.offset(10, 10), 2);
  ImGuiWindow* tip = ui.imguiWindow("##Tooltip_00");
  ASSERT_TRUE(tip);
  EXPECT_TRUE(tip->Active);
  ui.moveTo(ImVec2(5, 5), 2);
  EXPECT_FALSE(tip->Active);
}

TEST(UiCompass, AnyRotationFromTheHostIsDrawnWithoutFault) {
  for (float r : {NAN, INFINITY, -720.0f, 1e30f}) {
    CompassHarness ui;  // its destructor checks that no UI-library assertion failed
    atomicStore(ui.window.mapRotation, r);
    ui.moveTo(ui.offset(10, 10), 2);  // hovered: the tooltip formats it too
    ui.click(ui.offset(0, 20));
    EXPECT_EQ(ui.window.mapRotation.load(), 180.0f);
  }
}

}  // namespace
