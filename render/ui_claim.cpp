// The claim read from the UI library's windows the way it finds the hovered
// window itself: active, shown, taking mouse input, with the same margin.
#include "render/ui_claim.h"

#include "imgui.h"
#include "imgui_internal.h"

namespace {
// The UI library's margin around a resizable window's edges (WINDOWS_HOVER_PADDING).
constexpr float kResizeHoverMargin = 4.0f;
}  // namespace

UiClaim currentUiClaim() {
  UiClaim claim;
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return claim;
  if (g->OpenPopupStack.Size > 0) {
    claim.everywhere = true;
    return claim;
  }
  const ImVec2 touch = g->Style.TouchExtraPadding;
  for (ImGuiWindow* window : g->Windows) {
    if (!window->Active || window->Hidden) continue;
    // a child lies within its parent; tooltips take no input
    if (window->Flags & (ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_ChildWindow)) continue;
    ImRect bb = window->OuterRectClipped;
    const bool fixed = (window->Flags & (ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize)) != 0;
    bb.Expand(fixed ? touch : ImMax(touch, ImVec2(kResizeHoverMargin, kResizeHoverMargin)));
    if (claim.count == kUiClaimRects) {  // more windows than places: the last one grows
      UiClaimRect& r = claim.rects[kUiClaimRects - 1];
      r = {ImMin(r.x0, bb.Min.x), ImMin(r.y0, bb.Min.y), ImMax(r.x1, bb.Max.x), ImMax(r.y1, bb.Max.y)};
      continue;
    }
    claim.rects[claim.count++] = {bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y};
  }
  return claim;
}
