// The compass dial: placement, the rotate and reset gestures, and its drawing
// in the palette's colours. Render thread, inside an ImGui frame.
#include "ui/compass.h"

#include <algorithm>
#include <cmath>

#include "core/atomic_store.h"
#include "core/host_numbers.h"
#include "core/popout_window.h"
#include "ui/ui_command.h"

namespace {

constexpr float kHalf = kCompassSize / 2.0f;
constexpr float kToolbarStrip = 22.0f;
constexpr float kMargin = 10.0f;
constexpr float kDeadZoneSq = 9.0f;  // 3 pixels around the centre do nothing

// Integer part of value × 255. The host's palette may hold anything: clamp
// first, so an out-of-range or NaN channel cannot spill into its neighbours.
ImU32 channel(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 1.0f) v = 1.0f;
  return static_cast<ImU32>(v * 255.0f);
}

ImU32 pack(float r, float g, float b, float a) {
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

ImU32 scaled(const ThemeColor& c, float k, float a) { return pack(c.r * k, c.g * k, c.b * k, a); }

struct CompassColors {
  ImU32 face, rim, cardinal, diagonal, north, south, northOutline, southOutline, hubOuter,
      hubInner, letter;
};

CompassColors compassColors(const ThemePalette& p, float alpha, bool hovered, bool held) {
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

void rotateFromPointer(PopoutWindow& window, ImVec2 centre) {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const float dx = mouse.x - centre.x;
  const float dy = mouse.y - centre.y;
  if (dx * dx + dy * dy <= kDeadZoneSq) return;
  float angle = std::atan2(dx, -dy) * 57.29578f;
  if (angle < 0.0f) angle += 360.0f;
  if (angle >= 360.0f) angle -= 360.0f;  // keeps A below 360 after float rounding
  atomicStore(window.mapRotation, angle);
  atomicStore(window.syncRotation, false);
  sendUiCommand(window, UiCommand::RotateMap, angle);
}

void drawDial(ImDrawList* dl, ImVec2 c, float rotationDeg, const CompassColors& col) {
  const float r = rotationDeg * 0.017453292f;
  const float s = std::sin(r), co = std::cos(r);
  dl->AddCircleFilled(c, 38.0f, col.face, 48);
  dl->AddCircle(c, 38.0f, col.rim, 48, 1.5f);
  for (int i = 0; i < 8; ++i) {
    const float t = (45.0f * i - rotationDeg) * 0.017453292f;
    const ImVec2 u(std::sin(t), -std::cos(t));
    const bool cardinal = (i % 2) == 0;
    const float k = cardinal ? 27.0f : 31.0f;
    dl->AddLine(ImVec2(c.x + k * u.x, c.y + k * u.y), ImVec2(c.x + 35.0f * u.x, c.y + 35.0f * u.y),
                cardinal ? col.cardinal : col.diagonal, cardinal ? 1.5f : 1.0f);
  }
  const ImVec2 tip(c.x + 31.0f * s, c.y - 31.0f * co);
  const ImVec2 tail(c.x - 0.55f * 31.0f * s, c.y + 0.55f * 31.0f * co);
  const ImVec2 s1(c.x + 7.0f * co, c.y + 7.0f * s);
  const ImVec2 s2(c.x - 7.0f * co, c.y - 7.0f * s);
  dl->AddTriangleFilled(tip, s1, s2, col.north);
  dl->AddTriangleFilled(tail, s1, s2, col.south);
  dl->AddTriangle(tip, s1, s2, col.northOutline, 0.5f);
  dl->AddTriangle(tail, s1, s2, col.southOutline, 0.5f);
  dl->AddCircleFilled(c, 5.5f, col.hubOuter);
  dl->AddCircleFilled(c, 3.5f, col.hubInner);
  dl->AddText(ImGui::GetFont(), 14.0f, ImVec2(c.x + 40.0f * s - 4.0f, c.y - 40.0f * co - 7.0f),
              col.letter, "N");
}

}  // namespace

ImVec2 compassWindowPos(ImVec2 origin, float width, float height) {
  return ImVec2(origin.x + width - kCompassSize - kMargin,
                origin.y + height - kToolbarStrip - kCompassSize - kMargin);
}

void drawCompass(PopoutWindow& window, ImVec2 origin, float width, float height,
                 const ThemePalette& palette, float alpha) {
  if (!(height > kCompassMinMapHeight)) return;
  ImGui::SetNextWindowPos(compassWindowPos(origin, width, height), ImGuiCond_Always, ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(kCompassSize, kCompassSize));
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
  ImGui::InvisibleButton("##compassHit", ImVec2(kCompassSize, kCompassSize));
  const bool hovered = ImGui::IsItemHovered();
  const bool held = ImGui::IsItemActive();
  const ImVec2 wp = ImGui::GetWindowPos();
  const ImVec2 centre(wp.x + kHalf, wp.y + kHalf);

  if (held) rotateFromPointer(window, centre);
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
    atomicStore(window.mapRotation, 0.0f);
    atomicStore(window.syncRotation, false);
    sendUiCommand(window, UiCommand::ResetRotation);
  }

  // a rotation the host stored as NaN or infinity is drawn as north up
  drawDial(ImGui::GetWindowDrawList(), centre, finiteOr(window.mapRotation.load(), 0.0f),
           compassColors(palette, alpha, hovered, held));
  if (hovered)
    ImGui::SetTooltip("Rotation: %.0f\xC2\xB0\nDrag to rotate  |  Right-click to reset",
                      finiteOr(window.mapRotation.load(), 0.0f));
  ImGui::End();
  ImGui::PopStyleVar(2);
}
