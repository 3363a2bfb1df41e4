// The compass dial: placement, the rotate and reset gestures, and its drawing
// in the palette's colours. Render thread, inside an ImGui frame.
#include "ui/compass.h"

#include <algorithm>
#include <cmath>

#include "core/atomic_store.h"
#include "core/host_numbers.h"
#include "core/popout_window.h"
#include "ui/toolbar.h"
#include "ui/ui_command.h"

namespace {

// Draws a round compass over the map's bottom right corner and turns mouse gestures on it into map
// rotation. drawCompass places a borderless ImGui window there, covers it with an invisible button
// and reads the gestures from that item. A left drag goes through rotateFromPointer and a right
// click resets to 0; both write the window's atomics and send a UI command. The rotation is read
// back only after that, so drawDial shows the new angle in the same frame.
constexpr float kHalf = kCompassSize / 2.0f;
constexpr float kMargin = 10.0f;
constexpr float kDeadZone = 3.0f;  // pixels around the centre that do nothing

// Integer part of value × 255. The host's palette may hold anything: clamp
// first, so an out-of-range or NaN channel cannot spill into its neighbours.
ImU32 channel(float v) {
  // Written as a negated test so that NaN, which compares false with everything, also gives 0.
  if (!(v > 0.0f)) return 0;
  if (v > 1.0f) v = 1.0f;
  return static_cast<ImU32>(v * 255.0f);
}

// Red goes in the lowest byte and alpha in the highest: opaque pure red is 0xFF0000FF. The shifts
// rely on channel returning at most 255.
ImU32 pack(float r, float g, float b, float a) {
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

// k scales the colour only; a is the final opacity, so the alpha stored in c is not used.
ImU32 scaled(const ThemeColor& c, float k, float a) { return pack(c.r * k, c.g * k, c.b * k, a); }

struct CompassColors {
  ImU32 face, rim, cardinal, diagonal, north, south, northOutline, southOutline, hubOuter,
      hubInner, letter;
};

CompassColors compassColors(const ThemePalette& p, float alpha, bool hovered, bool held) {
  // Held wins over hovered. With the default face of 0.086 a held dial gets 0.086 * 1.6 = 0.1376,
  // byte 35 instead of 21.
  const float faceGain = held ? 1.6f : (hovered ? 1.3f : 1.0f);
  const ThemeColor& face = p.compassFace;
  const ThemeColor& n = p.compassNorth;
  CompassColors c;
  c.face = pack(std::min(1.0f, face.r * faceGain), std::min(1.0f, face.g * faceGain),
                std::min(1.0f, face.b * faceGain), alpha * face.a);
  c.rim = scaled(p.accent, 0.5f, alpha * 0.78f);
  c.cardinal = scaled(p.text, 0.67f, alpha * 0.86f);
  c.diagonal = scaled(p.text, 0.5f, alpha * 0.51f);
  c.north = pack(n.r, n.g, n.b, alpha * n.a);
  c.south = pack(p.compassSouth.r, p.compassSouth.g, p.compassSouth.b, alpha * p.compassSouth.a);
  c.northOutline = IM_COL32(0, 0, 0, 100);
  c.southOutline = IM_COL32(0, 0, 0, 80);
  c.hubOuter = scaled(face, 0.85f, alpha);
  c.hubInner = scaled(p.text, 0.82f, alpha);
  c.letter = pack(std::min(1.0f, n.r * 1.1f), std::min(1.0f, n.g * 1.1f),
                  std::min(1.0f, n.b * 1.1f), alpha);
  return c;
}

// The pen position for one glyph drawn at size from `at` (where the text
// library puts it: on whole pixels), moved the least so that the glyph's
// drawn box lies inside [min, max]: a font whose letter reaches past the
// dial's window at some turn still shows it whole.
ImVec2 letterInsideClip(const ImFont* font, float size, ImWchar c, ImVec2 at, ImVec2 min, ImVec2 max) {
  const ImFontGlyph* g = font ? font->FindGlyph(c) : nullptr;
  if (!g || !(font->FontSize > 0.0f)) return at;
  const float k = size / font->FontSize;
  auto shift = [](float pen, float lo, float hi, float from, float to) {
    // the glyph's box on screen, from the whole-pixel pen
    const float a = std::floor(pen) + lo, b = std::floor(pen) + hi;
    if (b - a > to - from) return pen;  // larger than the window: as it is
    if (a < from) return pen + std::ceil(from - a);
    if (b > to) return pen - std::ceil(b - to);
    return pen;
  };
  return ImVec2(shift(at.x, g->X0 * k, g->X1 * k, min.x, max.x),
                shift(at.y, g->Y0 * k, g->Y1 * k, min.y, max.y));
}

void rotateFromPointer(PopoutWindow& window, ImVec2 centre, float k) {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const float dx = mouse.x - centre.x;
  const float dy = mouse.y - centre.y;
  const float deadZone = kDeadZone * k;
  // Next to the centre a tiny movement would swing the angle widely, so the last angle stays.
  // Comparing squares saves the root; at k = 2 the zone is 6 pixels.
  if (dx * dx + dy * dy <= deadZone * deadZone) return;
  // Screen y grows downwards, so -dy makes straight up 0 and clockwise positive. A pointer 10
  // pixels left of the centre gives -90 degrees, which becomes 270 below.
  float angle = std::atan2(dx, -dy) * 57.29578f;
  if (angle < 0.0f) angle += 360.0f;
  if (angle >= 360.0f) angle -= 360.0f;  // keeps A below 360 after float rounding
  atomicStore(window.mapRotation, angle);
  atomicStore(window.syncRotation, false);
  sendUiCommand(window, UiCommand::RotateMap, angle);
}

// Every length is its 96 DPI one times k.
void drawDial(ImDrawList* dl, ImVec2 c, float rotationDeg, const CompassColors& col, float k) {
  const float r = rotationDeg * 0.017453292f;
  const float s = std::sin(r), co = std::cos(r);
  const float face = 38.0f * k;
  dl->AddCircleFilled(c, face, col.face, 48);
  dl->AddCircle(c, face, col.rim, 48, 1.5f * k);
  const float tickOuter = 35.0f * k;
  for (int i = 0; i < 8; ++i) {
    const float t = (45.0f * i - rotationDeg) * 0.017453292f;
    const ImVec2 u(std::sin(t), -std::cos(t));
    const bool cardinal = (i % 2) == 0;
    const float inner = (cardinal ? 27.0f : 31.0f) * k;
    dl->AddLine(ImVec2(c.x + inner * u.x, c.y + inner * u.y),
                ImVec2(c.x + tickOuter * u.x, c.y + tickOuter * u.y),
                cardinal ? col.cardinal : col.diagonal, (cardinal ? 1.5f : 1.0f) * k);
  }
  const float needle = 31.0f * k, side = 7.0f * k;
  const ImVec2 tip(c.x + needle * s, c.y - needle * co);
  const ImVec2 tail(c.x - 0.55f * needle * s, c.y + 0.55f * needle * co);
  const ImVec2 s1(c.x + side * co, c.y + side * s);
  const ImVec2 s2(c.x - side * co, c.y - side * s);
  dl->AddTriangleFilled(tip, s1, s2, col.north);
  dl->AddTriangleFilled(tail, s1, s2, col.south);
  dl->AddTriangle(tip, s1, s2, col.northOutline, 0.5f * k);
  dl->AddTriangle(tail, s1, s2, col.southOutline, 0.5f * k);
  dl->AddCircleFilled(c, 5.5f * k, col.hubOuter);
  dl->AddCircleFilled(c, 3.5f * k, col.hubInner);
  const float letter = 40.0f * k;
  ImFont* font = ImGui::GetFont();
  const float size = 14.0f * k;
  const ImVec2 at = letterInsideClip(font, size, 'N',
                                     ImVec2(c.x + letter * s - 4.0f * k, c.y - letter * co - 7.0f * k),
                                     dl->GetClipRectMin(), dl->GetClipRectMax());
  dl->AddText(font, size, at, col.letter, "N");
}

}  // namespace

ImVec2 compassWindowPos(ImVec2 origin, float width, float height, float scale) {
  return ImVec2(origin.x + width - kCompassSize * scale - kMargin * scale,
                origin.y + height - toolbarStripHeight(scale) - kCompassSize * scale - kMargin * scale);
}

void drawCompass(PopoutWindow& window, ImVec2 origin, float width, float height,
                 const ThemePalette& palette, float alpha, float scale) {
  // Returning before any Push or Begin leaves nothing to undo. The negated test also turns away a
  // NaN height.
  if (!(height > kCompassMinMapHeight * scale)) return;
  const float size = kCompassSize * scale;
  ImGui::SetNextWindowPos(compassWindowPos(origin, width, height, scale), ImGuiCond_Always,
                          ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size, size));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
  // Begin's result is not tested: End is owed either way, and a window this
  // size with no title bar is never collapsed.
  ImGui::Begin("##compass_overlay", nullptr, flags);
  ImGui::SetCursorPos(ImVec2(0, 0));
  // The item queries below refer to the last item submitted, so no other item may come between.
  // The item stays active while the left button is down, so a drag goes on outside the dial.
  ImGui::InvisibleButton("##compassHit", ImVec2(size, size));
  const bool hovered = ImGui::IsItemHovered();
  const bool held = ImGui::IsItemActive();
  const ImVec2 wp = ImGui::GetWindowPos();
  const ImVec2 centre(wp.x + kHalf * scale, wp.y + kHalf * scale);

  if (held) rotateFromPointer(window, centre, scale);
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
    atomicStore(window.mapRotation, 0.0f);
    atomicStore(window.syncRotation, false);
    sendUiCommand(window, UiCommand::ResetRotation);
  }

  // a rotation the host stored as NaN or infinity is drawn as north up
  const float rotation = finiteOr(window.mapRotation.load(), 0.0f);
  drawDial(ImGui::GetWindowDrawList(), centre, rotation, compassColors(palette, alpha, hovered, held),
           scale);
  if (hovered)
    ImGui::SetTooltip("Rotation: %.0f\xC2\xB0\nDrag to rotate  |  Right-click to reset", rotation);
  ImGui::End();
  // Matches the two PushStyleVar calls above; the count must change with them.
  ImGui::PopStyleVar(2);
}
