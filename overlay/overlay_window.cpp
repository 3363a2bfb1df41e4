// The overlay's UI pass between NewFrame and Render: its window, the map image
// and the map events pushed into overlayEvents. Render thread only.
#include "overlay/overlay_window.h"

#include "core/atomic_store.h"
#include "core/input_event_queue.h"
#include "render/track_label_draw.h"
#include "render/ui_input.h"
#include "render/view_frame_state.h"
#include "ui/map_ui.h"
#include "ui/toolbar.h"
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

// What the invisible hit button over the image saw this frame.
struct MapHit {
  bool hovered = false, activated = false, active = false;
};

MapHit mapHit(ImVec2 size) {
  ImGui::InvisibleButton("##mapHit", size, ImGuiButtonFlags_MouseButtonLeft);
  MapHit hit;
  hit.hovered = ImGui::IsItemHovered();
  hit.activated = ImGui::IsItemActivated();
  hit.active = ImGui::IsItemActive();
  return hit;
}

// The map events of one frame, in order: press, drag with movement, release,
// then wheel and right release. A gesture is the host's when its first press
// lands on the image; its releases come wherever the pointer is, even on a
// frame that does not draw the map. One that starts anywhere else gives none.
void mapEvents(OverlayState& s, const MapHit& hit) {
  const ImGuiIO& io = ImGui::GetIO();
  if (s.overlayGestureOwner == PointerOwner::None && (io.MouseClicked[0] || io.MouseClicked[1]))
    s.overlayGestureOwner = hit.hovered ? PointerOwner::Host : PointerOwner::Interface;
  const bool host = s.overlayGestureOwner == PointerOwner::Host;
  // relative to the image as last drawn
  const float w = s.overlayMapWidth.load(), h = s.overlayMapHeight.load();
  const float nx = w > 0.0f ? (io.MousePos.x - s.overlayMapOriginX.load()) / w : 0.0f;
  const float ny = h > 0.0f ? (io.MousePos.y - s.overlayMapOriginY.load()) / h : 0.0f;
  if (host && hit.activated) {
    pushMapEvent(s, kEventLeftDown, nx, ny);
    s.overlayLeftOwed = true;
  }
  if (s.overlayLeftOwed && hit.active && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f))
    pushMapEvent(s, kEventMouseMove, nx, ny);
  if (s.overlayLeftOwed && !io.MouseDown[0]) {
    pushMapEvent(s, kEventLeftUp, nx, ny);
    s.overlayLeftOwed = false;
  }
  const bool wheelHere = host || (s.overlayGestureOwner == PointerOwner::None && hit.hovered);
  if (wheelHere && io.MouseWheel != 0.0f) pushMapEvent(s, kEventWheel, nx, ny, io.MouseWheel);
  if (host && io.MouseClicked[1]) s.overlayRightOwed = true;
  if (s.overlayRightOwed && !io.MouseDown[1]) {
    pushMapEvent(s, kEventRightUp, nx, ny);
    s.overlayRightOwed = false;
  }
  if (!io.MouseDown[0] && !io.MouseDown[1]) s.overlayGestureOwner = PointerOwner::None;
}

struct MapArea {
  bool drawn = false;
  ImVec2 origin, size;
  MapHit hit;
};

// The window's contents once Begin said they are visible.
MapArea drawMapContents(OverlayState& s, PopoutWindow* record, const ThemePalette& palette,
                        MakeOverlayMapView makeView, bool alphaPushed, float a, float m,
                        float scale) {
  MapArea area;
  void* texture = s.overlayMapTexture.load();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  if (!texture || size.x <= kSmallestMapSide || size.y <= kSmallestMapSide) {
    ImGui::TextWrapped("%s", kPlaceholder);
    return area;
  }
  const ImTextureID view = makeView(texture);
  if (!view) return area;  // the window stays empty, without the placeholder

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  atomicStore(s.overlayMapWidth, size.x);
  atomicStore(s.overlayMapHeight, size.y);
  atomicStore(s.overlayMapOriginX, origin.x);
  atomicStore(s.overlayMapOriginY, origin.y);

  area.hit = mapHit(size);
  ImGui::SetCursorScreenPos(origin);

  // The image carries only the map alpha, not the window's.
  if (alphaPushed) ImGui::PopStyleVar();
  const ImVec2 uv0(s.overlayMapU0.load(), s.overlayMapV0.load());
  const ImVec2 uv1(s.overlayMapU1.load(), s.overlayMapV1.load());
  ImGui::Image(view, size, uv0, uv1, withAlpha(palette.mapTint, m), ImVec4(0, 0, 0, 0));
  if (alphaPushed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);

  ImDrawList* drawList = ImGui::GetWindowDrawList();
  // under the toolbar strip and faded with the map image
  if (record)
    DrawTrackLabels(*record, drawList, origin, size, scale,
                    labelsAboveStrip(origin, size, toolbarStripHeight(scale), m));
  if (ImGui::IsWindowFocused()) {
    const ImVec2 corner(origin.x + size.x, origin.y + size.y);
    const float mark = kCornerMark * scale;
    drawList->AddTriangleFilled(corner, ImVec2(corner.x - mark, corner.y),
                                ImVec2(corner.x, corner.y - mark),
                                ImGui::GetColorU32(ImGuiCol_TitleBgActive, 1.0f));
  }
  area.drawn = true;
  area.origin = origin;
  area.size = size;
  return area;
}

// The remembered placement (fetched from the store once the settings file
// was read) at the window's first appearance in this UI context, inside the
// picture; else the defaults.
void placeWindow(OverlayState& s, float scale) {
  OverlayPlacementWatch& watch = s.overlayPlacementWatch;
  ImGuiCond when = ImGuiCond_FirstUseEver;
  if (!watch.fetched && s.overlayPlacementRead.load() == kPlacementRead) {
    std::lock_guard<std::mutex> lock(s.overlayPlacementMutex);
    // one the player made before the file was read stays
    if (!watch.restoreKnown && s.overlayPlacementKnown) {
      watch.restore = s.overlayPlacement;
      watch.restoreKnown = true;
      // Read after the window's first frames (at the first default place):
      // it moves there once, and this frame's look is a first one.
      if (watch.context == ImGui::GetCurrentContext()) {
        when = ImGuiCond_Always;
        watch.context = nullptr;
      }
    }
    watch.fetched = true;
  }
  if (!watch.restoreKnown) {
    ImGui::SetNextWindowPos(ImVec2(80.0f * scale, 80.0f * scale), ImGuiCond_FirstUseEver,
                            ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(720.0f * scale, 480.0f * scale), ImGuiCond_FirstUseEver);
    return;
  }
  const ImVec2 picture = ImGui::GetIO().DisplaySize;
  const OverlayPlacement r = placementInside(watch.restore, picture.x, picture.y);
  ImGui::SetNextWindowPos(ImVec2(float(r.x), float(r.y)), when, ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(float(r.width), float(r.height)), when);
  ImGui::SetNextWindowCollapsed(r.collapsed, when);
}

// Inside the window, before End: a placement the player changed goes into
// the store once the mouse is let go.
void lookAtWindow(OverlayState& s, OverlayPlacementChanged placementChanged) {
  const ImGuiIO& io = ImGui::GetIO();
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  OverlayPlacementWatch& watch = s.overlayPlacementWatch;
  if (!lookAtOverlayWindow(watch, ImGui::GetCurrentContext(), pos.x, pos.y, size.x, size.y,
                           ImGui::IsWindowCollapsed(), !io.MouseDown[0] && !io.MouseDown[1]))
    return;
  {
    std::lock_guard<std::mutex> lock(s.overlayPlacementMutex);
    s.overlayPlacement = watch.restore;
    s.overlayPlacementKnown = true;
  }
  if (placementChanged) placementChanged();
}

}  // namespace

void feedOverlayInput(OverlayState& s, float width, float height, PopoutWindow* record) {
  UiInputFrame input;
  input.keys = takeUiInputFrame(s.overlayKeys).keys;
  input.pointer.present = true;
  input.pointer.x = s.overlayMouseX.load();
  input.pointer.y = s.overlayMouseY.load();
  input.pointer.down[0] = s.overlayLeftDown.load();
  input.pointer.down[1] = s.overlayRightDown.load();
  input.rawWheel = s.overlayWheelDelta.exchange(0);
  if (record) takeViewKeys(viewFrameState(*record).viewKeys, input);
  feedUiInput(width, height, input);
}

void drawOverlayWindow(OverlayState& s, PopoutWindow* record, const ThemePalette& palette,
                       MakeOverlayMapView makeView, float scale,
                       OverlayPlacementChanged placementChanged) {
  float a = s.overlayAlpha.load();
  const float m = s.overlayMapAlpha.load();
  const float bg = s.overlayBgAlpha.load();
  // Once the overlay holds the mouse it must stay findable, however faint.
  if (s.overlayWantsMouse.load() && a < kAlphaFloorWithMouse) a = kAlphaFloorWithMouse;
  const bool alphaPushed = a < kOpaqueAlpha;
  if (alphaPushed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);

  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  placeWindow(s, scale);
  const bool bgPushed = bg < kOpaqueAlpha;
  if (bgPushed) ImGui::PushStyleColor(ImGuiCol_WindowBg, withAlpha(palette.windowBg, bg));
  bool open = true;
  const bool visible =
      ImGui::Begin("Ironvale Map##vantoringame", &open, ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar();
  if (bgPushed) ImGui::PopStyleColor();

  MapArea area;
  if (visible) area = drawMapContents(s, record, palette, makeView, alphaPushed, a, m, scale);
  lookAtWindow(s, placementChanged);
  ImGui::End();
  mapEvents(s, area.hit);

  // The host decides about visibility; the overlay only reports the click.
  if (!open && record) sendUiCommand(*record, UiCommand::OverlayClosed);
  if (area.drawn && record)
    drawMapUi(*record, area.origin, area.size.x, area.size.y, true, true, palette, m, scale);
  if (alphaPushed) ImGui::PopStyleVar();
}
