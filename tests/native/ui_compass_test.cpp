// The compass: its size threshold, the dead zone, rotation by dragging, the
// right-click reset, and the colours as they reach the draw list.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/drawn_text.h"
#include "support/ui_outline.h"
#include "ui/compass.h"
#include "ui_fixture.h"

namespace {

// Adds the dial's geometry to the shared harness, so tests can give pointer positions relative to
// its centre.
struct CompassHarness : MapUiHarness {
  ImVec2 centreOfDial() const {
    // Computed on each call from the current origin and size, so a test may change those after
    // construction. 46 is half of the dial window's 92 pixels.
    const ImVec2 p = compassWindowPos(origin, width, height);
    return ImVec2(p.x + 46.0f, p.y + 46.0f);
  }
  // Screen coordinates grow downwards: (0, 20) lies below the centre and (0, -20) above it.
  ImVec2 offset(float dx, float dy) const {
    const ImVec2 c = centreOfDial();
    return ImVec2(c.x + dx, c.y + dy);
  }
  // Refers to the live draw list, so the contents change with the next frame that is drawn.
  const ImVector<ImDrawVert>& compassVertices() const {
    return imguiWindow("##compass_overlay")->DrawList->VtxBuffer;
  }
};

TEST(UiCompass, OnlyMapsTallerThan134PixelsGetOne) {
  // The two heights lie on either side of the limit: 134 gives no dial, 135 gives one.
  for (float h : {134.0f, 135.0f}) {
    CompassHarness ui;
    ui.height = h;
    ui.frame(2);
    EXPECT_EQ(ui.submittedThisFrame("##compass_overlay"), h > 134.0f) << h;
    // The same drag is made in both cases. Where no dial is drawn, its would-be place must not
    // react either.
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
  // An origin other than zero shows that the position is relative to the map and not to the
  // screen.
  ui.origin = ImVec2(40, 30);
  ui.frame(2);
  ImGuiWindow* w = ui.imguiWindow("##compass_overlay");
  // With the map 800 wide this is 738, and the dial, 92 wide, ends 10 pixels short of the right
  // edge. Vertically 30 + 600 - 124 is 506, which leaves 32 pixels below it.
  EXPECT_EQ(w->Pos.x, 40.0f + 800 - 102);
  EXPECT_EQ(w->Pos.y, 30.0f + 600 - 124);
  EXPECT_EQ(w->Size.x, 92.0f);
  EXPECT_EQ(w->Size.y, 92.0f);
}

TEST(UiCompass, TheDeadZoneAroundTheCentreDoesNothing) {
  CompassHarness ui;
  // Starting from 45 with sync on makes a stray write visible: neither value is what a drag or a
  // reset would leave.
  atomicStore(ui.window.mapRotation, 45.0f);
  atomicStore(ui.window.syncRotation, true);
  ui.frame(2);
  ui.moveTo(ui.offset(0, 0));
  // The press lands in the dead zone and still begins the hold, which is why moving out later
  // turns the map without a second press.
  ui.button(0, true);
  ui.moveTo(ui.offset(2, 2));   // 8 < 9
  ui.moveTo(ui.offset(0, -3));  // exactly 3 pixels: still inside
  EXPECT_TRUE(ui.drain().empty());
  EXPECT_EQ(ui.window.mapRotation.load(), 45.0f);
  EXPECT_TRUE(ui.window.syncRotation.load());
  // 4 pixels to the right is 16 against the limit of 9, and straight right is 90 degrees.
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
  // Moving onto the dial comes before the press; the queue is emptied so that only frames with the
  // button down are counted.
  ui.drain();
  ui.button(0, true);
  EXPECT_FALSE(ui.window.syncRotation.load()) << "cleared in the first frame of the drag";
  ui.frame(4);
  // Five records: one from the frame of the press and four from the frames after it, though the
  // pointer never moved.
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>(5, uiCommand(7, 180.0f)));
  // the button stays held when the pointer leaves the dial
  ui.moveTo(ui.offset(-200, 0));
  // 200 pixels to the left is far outside the dial, yet the drag goes on and gives 270 until the
  // button is released.
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(7, 270.0f)});
  ui.button(0, false);
  ui.frame();
  EXPECT_TRUE(ui.drain().empty());
  EXPECT_EQ(ui.window.mapRotation.load(), 270.0f);
}

TEST(UiCompass, AnglesRunClockwiseFromStraightUp) {
  struct Case { float dx, dy, angle; };
  // Left of the centre is 270 and not -90, since angles run from 0 up to but not including 360.
  // Right and up by equal amounts is 45.
  for (const Case& c : {Case{0, -20, 0}, Case{20, 0, 90}, Case{-20, 0, 270}, Case{20, -20, 45}}) {
    CompassHarness ui;
    ui.frame(2);
    ui.moveTo(ui.offset(c.dx, c.dy));
    ui.button(0, true);
    const std::vector<InputEvent> events = ui.drain();
    // Must stop the test on an empty queue, because the next lines read the first record.
    ASSERT_EQ(events.size(), 1u);
    // The angle given to uiCommand as its first argument arrives in the record's y.
    EXPECT_FLOAT_EQ(events[0].y, c.angle);
    EXPECT_GE(events[0].y, 0.0f);
    EXPECT_LT(events[0].y, 360.0f);
    ui.button(0, false);
  }
}

TEST(UiCompass, RightClickResetsEvenAtZero) {
  // From 0 the reset changes no rotation, yet the command must still go out and sync must still be
  // cleared.
  for (float start : {90.0f, 0.0f}) {
    CompassHarness ui;
    atomicStore(ui.window.mapRotation, start);
    atomicStore(ui.window.syncRotation, true);
    ui.frame(2);
    // Button 1 is the right one. The point is on the dial and outside the dead zone, and no turn
    // command may come with the reset.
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
  // Set directly so that the left button stays down and the next frame sees both buttons held.
  ImGui::GetIO().MouseDown[1] = true;
  ui.frame();
  // The drag is handled first and the reset second, within one frame. In the reverse order the
  // rotation would end at 90.
  EXPECT_EQ(ui.drain(), (std::vector<InputEvent>{uiCommand(7, 90.0f), uiCommand(8)}));
  EXPECT_EQ(ui.window.mapRotation.load(), 0.0f);
}

// Cuts off the fraction and does not round: 0.5 gives 127, not 128. It does not clamp either, so
// callers must pass values from 0 to 1.
ImU32 channel(float v) { return static_cast<ImU32>(v * 255.0f); }

TEST(UiCompassColours, AlphaZeroLeavesOnlyTheNeedleOutlines) {
  CompassHarness ui;
  // The two needle outlines have fixed alphas, 100 and 80, which the interface alpha does not
  // scale; the other parts fade out completely.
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
  // Without these two checks an empty draw list would pass the loop above.
  EXPECT_GT(outlineNorth, 0);
  EXPECT_GT(outlineSouth, 0);
}

TEST(UiCompassColours, FaceBrightensWhenHoveredAndHeldButStopsAtWhite) {
  // Hovering multiplies the face by 1.3 and holding by 1.6: 0.5 becomes 0.65, which is 165 of 255.
  // A face of 1.0 would go beyond white and is held at 255.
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
    // (5, 5) is the map's upper left corner, well away from the dial, and stands for the idle
    // state.
    ui.moveTo(c.state ? ui.offset(0, 20) : ImVec2(5, 5));
    if (c.state == 2) ui.button(0, true);
    ui.frame();
    ASSERT_FALSE(ui.compassVertices().empty());
    // The face is drawn before the dial's other shapes, so the first vertex carries its colour.
    // Drawing something else first would break this check and the next test.
    EXPECT_EQ(ui.compassVertices()[0].col, c.expected) << "face " << c.face << " state " << c.state;
  }
}

TEST(UiCompassColours, OutOfRangePaletteValuesCannotSpillIntoOtherChannels) {
  CompassHarness ui;
  // Unclamped, 2.0 would give 510, or 0x1FE, and its top bit would run into the green byte.
  ui.palette.compassFace = {2.0f, -1.0f, 0.0f, 1.0f};
  ui.frame(2);
  EXPECT_EQ(ui.compassVertices()[0].col, IM_COL32(255, 0, 0, 255));
}

TEST(UiCompass, TooltipShowsTheRotationAndItsGestures) {
  // 359.6 is shown rounded as 360 and is not wrapped to 0.
  for (float rotation : {90.0f, 359.6f}) {
    CompassHarness ui;
    atomicStore(ui.window.mapRotation, rotation);
    ui.frame(2);
    ui.moveTo(ui.offset(10, 10), 2);
    EXPECT_EQ(std::string("Rotation: ") + (rotation == 90.0f ? "90" : "360") +
                  "\xC2\xB0\nDrag to rotate  |  Right-click to reset",
              uiTooltipText());
    ui.moveTo(ImVec2(5, 5), 2);
    EXPECT_EQ(uiTooltipText(), "");
  }
}

TEST(UiCompass, AnyRotationFromTheHostIsDrawnWithoutFault) {
  // A rotation that is not a number, infinite, negative or huge must not stop the dial from
  // working: the click straight below the centre still sets 180.
  for (float r : {NAN, INFINITY, -720.0f, 1e30f}) {
    CompassHarness ui;  // its destructor checks that no UI-library assertion failed
    atomicStore(ui.window.mapRotation, r);
    ui.moveTo(ui.offset(10, 10), 2);  // hovered: the tooltip formats it too
    ui.click(ui.offset(0, 20));
    EXPECT_EQ(ui.window.mapRotation.load(), 180.0f);
  }
}

// The dial's draw list against the drawing rules, worked out here from the
// rotation and a palette whose alphas are not 1. Anti-aliasing is off, so
// every shape's vertices are its exact points: a filled shape gives one
// vertex per point, a stroke four per segment (both ends, each pushed out by
// half the thickness to either side).
struct Stroke {
  ImVec2 from, to;
  float width;
};

// Expects vertices of strokes only, four to a segment, with the first and last at one end and the
// middle two at the other. Corners (0, 1) and (0, -1) give the end point (0, 0) and width 2. Fewer
// than four left over are ignored.
std::vector<Stroke> strokesOf(const std::vector<ImDrawVert>& v) {
  std::vector<Stroke> out;
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    const ImVec2 a = v[i].pos, b = v[i + 1].pos, c = v[i + 2].pos, d = v[i + 3].pos;
    out.push_back({ImVec2((a.x + d.x) / 2, (a.y + d.y) / 2), ImVec2((b.x + c.x) / 2, (b.y + c.y) / 2),
                   std::hypot(a.x - d.x, a.y - d.y)});
  }
  return out;
}

constexpr double kPi = 3.14159265358979323846;

float distance(ImVec2 a, ImVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Integer part of value × 255, each channel at most 1.
ImU32 rgba(float r, float g, float b, float a) {
  // Clamps before scaling, so 1.045 gives 255 and a negative value gives 0.
  auto c = [](float v) { return static_cast<ImU32>(std::min(1.0f, std::max(0.0f, v)) * 255.0f); };
  return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}

// Alpha comes first in the text, then blue, green and red, because red sits in the lowest byte.
std::string hex(ImU32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

TEST(UiCompassDrawing, GeometryAndColoursFollowTheRotationAndThePalette) {
  // Shapes are told apart by colour alone, so these values must lead to eleven different colours.
  // Two equal ones would merge their shapes into one group.
  const ThemeColor accent{0.17f, 0.52f, 0.25f, 0.57f}, text{0.6f, 0.53f, 0.59f, 0.57f},
      face{0.34f, 0.46f, 0.34f, 0.47f}, north{0.95f, 0.3f, 0.17f, 0.53f}, south{0.59f, 0.58f, 0.41f, 0.6f};
  const float alpha = 0.65f;
  const ImU32 faceCol = rgba(face.r, face.g, face.b, alpha * face.a);
  // The accent's own alpha plays no part: the rim uses the interface alpha times a fixed 0.78. The
  // ticks treat the text colour in the same way, while the face and needle halves do multiply by
  // their palette alpha.
  const ImU32 rimCol = rgba(accent.r * 0.5f, accent.g * 0.5f, accent.b * 0.5f, alpha * 0.78f);
  const ImU32 cardinalCol = rgba(text.r * 0.67f, text.g * 0.67f, text.b * 0.67f, alpha * 0.86f);
  const ImU32 diagonalCol = rgba(text.r * 0.5f, text.g * 0.5f, text.b * 0.5f, alpha * 0.51f);
  const ImU32 northCol = rgba(north.r, north.g, north.b, alpha * north.a);
  const ImU32 southCol = rgba(south.r, south.g, south.b, alpha * south.a);
  const ImU32 northOutline = IM_COL32(0, 0, 0, 100), southOutline = IM_COL32(0, 0, 0, 80);
  // The hub discs and the letter take the interface alpha alone, so the palette's 0.47, 0.57 and
  // 0.53 have no effect on them.
  const ImU32 hubOuterCol = rgba(face.r * 0.85f, face.g * 0.85f, face.b * 0.85f, alpha);
  const ImU32 hubInnerCol = rgba(text.r * 0.82f, text.g * 0.82f, text.b * 0.82f, alpha);
  const ImU32 letterCol = rgba(north.r * 1.1f, north.g * 1.1f, north.b * 1.1f, alpha);  // red clamps

  for (float rotation : {33.0f, 200.0f}) {
    SCOPED_TRACE(::testing::Message() << "rotation " << rotation);
    CompassHarness ui;
    // Has to be set before the frame that is inspected, since anti-aliased shapes carry extra
    // fringe vertices and strokesOf would pair them wrongly.
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().AntiAliasedLines = false;
    ui.palette.accent = accent;
    ui.palette.text = text;
    ui.palette.compassFace = face;
    ui.palette.compassNorth = north;
    ui.palette.compassSouth = south;
    ui.alpha = alpha;
    atomicStore(ui.window.mapRotation, rotation);
    // Hovering would brighten the face, and its colour would no longer match.
    ui.moveTo(ImVec2(5, 5), 2);  // not hovered

    // The centre comes to (744, 522) on a map of 800 by 600.
    const ImVec2 c(800.0f - 102 + 46, 600.0f - 124 + 46);
    const double r = rotation * kPi / 180, s = std::sin(r), co = std::cos(r);
    // Within a colour the vertices keep their drawing order. The tick and needle checks below
    // depend on that order.
    std::map<ImU32, std::vector<ImDrawVert>> byColour;
    for (const ImDrawVert& v : ui.compassVertices()) byColour[v.col].push_back(v);
    std::string drawn;
    for (const auto& entry : byColour) drawn += hex(entry.first) + " ";
    const std::pair<const char*, ImU32> rules[] = {
        {"face", faceCol},          {"rim", rimCol},           {"cardinal ticks", cardinalCol},
        {"diagonal ticks", diagonalCol}, {"north half", northCol}, {"south half", southCol},
        {"north outline", northOutline}, {"south outline", southOutline},
        {"outer hub", hubOuterCol}, {"inner hub", hubInnerCol}, {"letter N", letterCol}};
    for (const auto& rule : rules)
      EXPECT_EQ(byColour.count(rule.second), 1u) << rule.first << " " << hex(rule.second) << " not drawn; drawn: " << drawn;
    // Checked after the named colours, so a missing shape is reported by name first. It must stop
    // the test, because looking up an absent colour below would add an empty group to the map.
    ASSERT_EQ(byColour.size(), 11u) << "drawn: " << drawn;

    // face: 48 points on a circle of 38 about the centre
    const auto& faceVerts = byColour[faceCol];
    EXPECT_EQ(faceVerts.size(), 48u);
    for (const ImDrawVert& v : faceVerts) EXPECT_NEAR(distance(v.pos, c), 38.0f, 1e-3f);

    // rim: 48 strokes 1.5 wide round the same circle; the library draws an
    // outline half a pixel inside its radius
    const auto rim = strokesOf(byColour[rimCol]);
    EXPECT_EQ(rim.size(), 48u);
    for (const Stroke& k : rim) {
      EXPECT_NEAR(distance(k.from, c), 37.5f, 1e-3f);
      EXPECT_NEAR(k.width, 1.5f, 1e-2f);
    }

    // ticks: tick i at 45 i - R degrees clockwise from up, from 27 (cardinal)
    // or 31 (diagonal) to 35 pixels out; a line runs through pixel centres
    const auto cardinal = strokesOf(byColour[cardinalCol]);
    const auto diagonal = strokesOf(byColour[diagonalCol]);
    ASSERT_EQ(cardinal.size(), 4u);
    ASSERT_EQ(diagonal.size(), 4u);
    // Even ticks are cardinal and odd ones diagonal, each in its own list: tick 4 is cardinal[2]
    // and tick 5 is diagonal[2]. At rotation 33, tick 2 points to 90 - 33 = 57 degrees.
    for (int i = 0; i < 8; ++i) {
      const double t = (45.0 * i - rotation) * kPi / 180;
      // A unit vector for an angle measured clockwise from up; the minus is there because y grows
      // downwards.
      const double ux = std::sin(t), uy = -std::cos(t);
      const double inner = i % 2 == 0 ? 27 : 31;
      const Stroke& k = i % 2 == 0 ? cardinal[i / 2] : diagonal[i / 2];
      EXPECT_NEAR(k.from.x - 0.5f, c.x + inner * ux, 1e-3) << "tick " << i;
      EXPECT_NEAR(k.from.y - 0.5f, c.y + inner * uy, 1e-3) << "tick " << i;
      EXPECT_NEAR(k.to.x - 0.5f, c.x + 35 * ux, 1e-3) << "tick " << i;
      EXPECT_NEAR(k.to.y - 0.5f, c.y + 35 * uy, 1e-3) << "tick " << i;
      EXPECT_NEAR(k.width, i % 2 == 0 ? 1.5f : 1.0f, 1e-2f) << "tick " << i;
    }

    // needle: tip 31 pixels towards R, tail 0.55 of that the other way, the
    // sides 7 pixels across
    const ImVec2 tip(float(c.x + 31 * s), float(c.y - 31 * co));
    const ImVec2 tail(float(c.x - 0.55 * 31 * s), float(c.y + 0.55 * 31 * co));
    // The sides lie at right angles to the needle's direction, and both halves share them.
    const ImVec2 side1(float(c.x + 7 * co), float(c.y + 7 * s)), side2(float(c.x - 7 * co), float(c.y - 7 * s));
    auto expectPoints = [](const std::vector<ImVec2>& got, std::initializer_list<ImVec2> want, const char* what) {
      // A wrong count ends this lambda only, before it can index past the end; the checks after
      // the call still run.
      ASSERT_EQ(got.size(), want.size()) << what;
      size_t i = 0;
      for (ImVec2 w : want) {
        EXPECT_NEAR(got[i].x, w.x, 1e-3f) << what << " point " << i;
        EXPECT_NEAR(got[i].y, w.y, 1e-3f) << what << " point " << i;
        ++i;
      }
    };
    auto points = [](const std::vector<ImDrawVert>& v) {
      std::vector<ImVec2> out;
      for (const ImDrawVert& x : v) out.push_back(x.pos);
      return out;
    };
    // Each stroke of a closed outline starts at a corner, so the three starts give the triangle's
    // points in drawing order.
    auto strokeStarts = [](const std::vector<ImDrawVert>& v, float width) {
      std::vector<ImVec2> out;
      for (const Stroke& k : strokesOf(v)) {
        EXPECT_NEAR(k.width, width, 1e-2f);
        out.push_back(k.from);
      }
      return out;
    };
    expectPoints(points(byColour[northCol]), {tip, side1, side2}, "north half");
    expectPoints(points(byColour[southCol]), {tail, side1, side2}, "south half");
    expectPoints(strokeStarts(byColour[northOutline], 0.5f), {tip, side1, side2}, "north outline");
    expectPoints(strokeStarts(byColour[southOutline], 0.5f), {tail, side1, side2}, "south outline");

    // hub: discs of 5.5 and 3.5 about the centre
    for (const ImDrawVert& v : byColour[hubOuterCol]) EXPECT_NEAR(distance(v.pos, c), 5.5f, 1e-3f);
    for (const ImDrawVert& v : byColour[hubInnerCol]) EXPECT_NEAR(distance(v.pos, c), 3.5f, 1e-3f);
    // Only a lower bound is set, so the discs may be drawn with more points.
    EXPECT_GE(byColour[hubOuterCol].size(), 8u);
    EXPECT_GE(byColour[hubInnerCol].size(), 8u);

    // "N" at size 14, its top-left corner 40 pixels towards R less (4, 7);
    // text lands on whole pixels
    std::vector<DrawnGlyph> letters;
    for (const DrawnGlyph& g : drawnGlyphs(*ui.imguiWindow("##compass_overlay")->DrawList,
                                           *ImGui::GetIO().Fonts->Fonts[0]))
      if (g.col == letterCol) letters.push_back(g);
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].codepoint, unsigned('N'));
    EXPECT_NEAR(letters[0].height, 14.0f, 1e-3f);
    // At rotation 33 the pen's x is 744 + 21.79 - 4 = 761.79, which lands on 761; y is 522 - 33.55
    // - 7 = 481.45, which lands on 481.
    EXPECT_NEAR(letters[0].penX, std::floor(float(c.x + 40 * s - 4)), 1e-3f);
    EXPECT_NEAR(letters[0].penY, std::floor(float(c.y - 40 * co - 7)), 1e-3f);
  }
}

}  // namespace

namespace {

// The "N" whole inside the dial's window at every quarter turn and scale,
// with the default font and with a font whose letter stands higher in its
// line (as outline fonts' capitals do): the glyph's drawn quad never
// reaches past the window's rectangle.
TEST(UiCompassDrawing, TheLetterNIsWholeInsideTheDialAtEveryQuarterTurn) {
  for (float raise : {0.0f, 6.0f}) {
    for (float k : {1.0f, 2.0f}) {
      CompassHarness ui;
      ImGuiIO& io = ImGui::GetIO();
      // The old fonts go before the first frame. The order after that matters: add the font, build
      // it, then shift the glyph, because the glyph list is filled by the build.
      io.Fonts->Clear();
      ImFontConfig config;
      config.SizePixels = 13.0f * k;
      ImFont* font = io.Fonts->AddFontDefault(&config);
      buildHeadlessFonts(io.Fonts);
      // Smaller y is higher up, so lowering both edges lifts the letter without changing its
      // height: a raise of 6 at scale 2 moves it by 12.
      for (ImFontGlyph& g : font->Glyphs)
        if (g.Codepoint == 'N') g.Y0 -= raise * k, g.Y1 -= raise * k;
      for (float rotation : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(::testing::Message() << "raised " << raise << ", scale " << k << ", rotation " << rotation);
        atomicStore(ui.window.mapRotation, rotation);
        for (int i = 0; i < 2; ++i) {
          ImGui::NewFrame();
          // Called directly so that k can be passed as the scale. The 1.0f before it goes with the
          // full alpha in the letter's colour below.
          drawMapUi(ui.window, ui.origin, ui.width, ui.height, false, false, ui.palette, 1.0f, k);
          ImGui::Render();
        }
        const ImGuiWindow* dial = ui.imguiWindow("##compass_overlay");
        ASSERT_NE(dial, nullptr);
        const ThemeColor& n = ui.palette.compassNorth;
        const ImU32 letter = rgba(std::min(1.0f, n.r * 1.1f), std::min(1.0f, n.g * 1.1f),
                                  std::min(1.0f, n.b * 1.1f), 1.0f);
        // The box starts inside out, so the first matching vertex sets all four sides.
        ImVec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        int vertices = 0;
        for (const ImDrawVert& v : dial->DrawList->VtxBuffer)
          if (v.col == letter) {
            lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
            hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
            ++vertices;
          }
        // Also guards the box: with no vertex found, its starting values would satisfy all four
        // checks below.
        ASSERT_EQ(vertices, 4) << "one glyph";
        EXPECT_GE(lo.x, dial->Pos.x);
        EXPECT_GE(lo.y, dial->Pos.y);
        EXPECT_LE(hi.x, dial->Pos.x + dial->Size.x);
        EXPECT_LE(hi.y, dial->Pos.y + dial->Size.y);
      }
    }
  }
}

}  // namespace
