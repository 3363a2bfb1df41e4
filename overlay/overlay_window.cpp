// The overlay's UI pass between NewFrame and Render: its window, the map image
// and the map events pushed into overlayEvents. Render thread only.
#include "overlay/overlay_window.h"

#include "core/atomic_store.h"
#include "core/input_event_queue.h"
#include "labels/track_label_draw.h"
#include "render/ui_input.h"
#include "ui/map_ui.h"
#include "ui/ui_command.h"

namespace {

// From this value up an alpha counts as opaque and no style is pushed for it.
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kAlphaFloorWithMouse = 0.5f;
// Both sides must exceed this, which also keeps the divisions by the size in mapHitEvents away
// from zero.
constexpr float kSmallestMapSide = 4.0f;
constexpr float kCornerMark = 16.0f;
const char kPlaceholder[] =
    "Load a save and open the in-game map, then it will appear here. (F10 toggles this window.)";

// Scales the theme's own alpha instead of replacing it: 0.8 with a factor of 0.5 gives 0.4.
ImVec4 withAlpha(const ThemeColor& c, float alphaFactor) {
  return ImVec4(c.r, c.g, c.b, c.a * alphaFactor);
}

// Queues one event for KXPOPOUT_PollOverlayInput. nx and ny are fractions of the image from its
// top left corner, y growing downwards.
void pushMapEvent(OverlayState& s, int32_t kind, float nx, float ny, float value = 0.0f) {
  InputEvent e = {};
  e.kind = kind;
  e.x = nx;
  e.y = ny;
  e.value = value;
  pushEvent(s.overlayEvents, e);
}

// The invisible hit button over the image and the events it gives, in order:
// press, drag with movement, release, then wheel and right release while hovered.
void mapHitEvents(OverlayState& s, ImVec2 origin, ImVec2 size) {
  // The button stays active while the left button is held, so a drag that leaves the image goes on
  // reporting, with fractions below 0 or above 1.
  ImGui::InvisibleButton("##mapHit", size, ImGuiButtonFlags_MouseButtonLeft);
  const bool hovered = ImGui::IsItemHovered();
  const ImGuiIO& io = ImGui::GetIO();
  const float nx = (io.MousePos.x - origin.x) / size.x;
  const float ny = (io.MousePos.y - origin.y) / size.y;
  if (ImGui::IsItemActivated()) pushMapEvent(s, kEventLeftDown, nx, ny);
  if (ImGui::IsItemActive() && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f))
    pushMapEvent(s, kEventMouseMove, nx, ny);
  // Comes wherever the cursor is by then, so a press is still followed by its release after a drag
  // off the image.
  if (ImGui::IsItemDeactivated()) pushMapEvent(s, kEventLeftUp, nx, ny);
  if (hovered) {
    if (io.MouseWheel != 0.0f) pushMapEvent(s, kEventWheel, nx, ny, io.MouseWheel);
    // Tests the release alone: the right button may have been pressed elsewhere.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) pushMapEvent(s, kEventRightUp, nx, ny);
  }
}

// Carries the image's rectangle out of the window's pass. While drawn is false, the map interface
// is skipped.
struct MapArea {
  bool drawn = false;
  ImVec2 origin, size;
};

// The window's contents once Begin said they are visible.
MapArea drawMapContents(OverlayState& s, PopoutWindow* record, const ThemePalette& palette,
                        MakeOverlayMapView makeView, bool alphaPushed, float a, float m,
                        float scale) {
  MapArea area;
  // Loaded once, so the null test and makeView see the same pointer even if the host swaps the
  // texture meanwhile.
  void* texture = s.overlayMapTexture.load();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  if (!texture || size.x <= kSmallestMapSide || size.y <= kSmallestMapSide) {
    ImGui::TextWrapped("%s", kPlaceholder);
    return area;
  }
  const ImTextureID view = makeView(texture);
  if (!view) return area;  // the window stays empty, without the placeholder

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Published for the host's map view and mouse queries. Origin x starts at -1, which
  // overlayMouseMapPos takes as no image yet.
  atomicStore(s.overlayMapWidth, size.x);
  atomicStore(s.overlayMapHeight, size.y);
  atomicStore(s.overlayMapOriginX, origin.x);
  atomicStore(s.overlayMapOriginY, origin.y);

  mapHitEvents(s, origin, size);
  // The button moved the layout cursor past itself. Without this step the image would land below
  // it instead of under the same rectangle.
  ImGui::SetCursorScreenPos(origin);

  // The image carries only the map alpha, not the window's.
  if (alphaPushed) ImGui::PopStyleVar();
  const ImVec2 uv0(s.overlayMapU0.load(), s.overlayMapV0.load());
  const ImVec2 uv1(s.overlayMapU1.load(), s.overlayMapV1.load());
  ImGui::Image(view, size, uv0, uv1, withAlpha(palette.mapTint, m), ImVec4(0, 0, 0, 0));
  // Pushed again to match the single pop at the end of drawOverlayWindow. With a = 0.5 and m = 0.8
  // the image was drawn at 0.8, not 0.4.
  if (alphaPushed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);

  ImDrawList* drawList = ImGui::GetWindowDrawList();
  if (record) DrawTrackLabels(*record, drawList, origin, size, scale);
  if (ImGui::IsWindowFocused()) {
    const ImVec2 corner(origin.x + size.x, origin.y + size.y);
    const float mark = kCornerMark * scale;
    // Fills the bottom right corner while the window has focus, 24 pixels along each edge at scale
    // 1.5.
    drawList->AddTriangleFilled(corner, ImVec2(corner.x - mark, corner.y),
                                ImVec2(corner.x, corner.y - mark),
                                ImGui::GetColorU32(ImGuiCol_TitleBgActive, 1.0f));
  }
  area.drawn = true;
  area.origin = origin;
  area.size = size;
  return area;
}

}  // namespace

// The exchange reads and clears the wheel sum in one step. A load followed by a store of 0 could
// lose a notch the host adds in between.
void feedOverlayInput(OverlayState& s, float width, float height) {
  feedUiInput(width, height, s.overlayMouseX.load(), s.overlayMouseY.load(),
              s.overlayLeftDown.load(), s.overlayRightDown.load(), s.overlayWheelDelta.exchange(0));
}

void drawOverlayWindow(OverlayState& s, PopoutWindow* record, const ThemePalette& palette,
                       MakeOverlayMapView makeView, float scale) {
  // A local copy, so the floor below never changes the host's setting: 0.2 is drawn as 0.5 while
  // the mouse is held and as 0.2 again afterwards.
  float a = s.overlayAlpha.load();
  const float m = s.overlayMapAlpha.load();
  const float bg = s.overlayBgAlpha.load();
  // Once the overlay holds the mouse it must stay findable, however faint.
  if (s.overlayWantsMouse.load() && a < kAlphaFloorWithMouse) a = kAlphaFloorWithMouse;
  const bool alphaPushed = a < kOpaqueAlpha;
  if (alphaPushed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);

  // Lets the image reach the window's edges. Begin takes the padding over, so it is popped right
  // after and does not reach later windows.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  // Applies only when the window has no remembered placement; after that the user's moves and
  // resizes stand. At scale 1.5 it opens at 120, 120 with 1080 by 720.
  ImGui::SetNextWindowPos(ImVec2(80.0f * scale, 80.0f * scale), ImGuiCond_FirstUseEver,
                          ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(720.0f * scale, 480.0f * scale), ImGuiCond_FirstUseEver);
  const bool bgPushed = bg < kOpaqueAlpha;
  if (bgPushed) ImGui::PushStyleColor(ImGuiCol_WindowBg, withAlpha(palette.windowBg, bg));
  bool open = true;
  // False when the window is collapsed, for example. Text after ## belongs to the window's
  // identity and is not shown in the title.
  const bool visible =
      ImGui::Begin("Ironvale Map##vantoringame", &open, ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar();
  if (bgPushed) ImGui::PopStyleColor();

  MapArea area;
  if (visible) area = drawMapContents(s, record, palette, makeView, alphaPushed, a, m, scale);
  // Needed after every Begin, even one that returned false.
  ImGui::End();

  // The host decides about visibility; the overlay only reports the click.
  if (!open && record) sendUiCommand(*record, UiCommand::OverlayClosed);
  if (area.drawn && record)
    drawMapUi(*record, area.origin, area.size.x, area.size.y, true, true, palette, m, scale);
  // Popped last, so the map interface above is still drawn under the overlay's alpha.
  if (alphaPushed) ImGui::PopStyleVar();
}
