// The keyboard of one view's interface before and after its map UI pass.
#include "ui/view_keys.h"

#include "imgui.h"
#include "imgui_internal.h"

namespace {

// Positions count only while the pointer is present: two absent pointers match whatever their
// coordinates.
bool samePointer(const UiPointerState& a, const UiPointerState& b) {
  if (a.present != b.present) return false;
  if (a.present && (a.x != b.x || a.y != b.y)) return false;
  for (int i = 0; i < kUiButtons; ++i)
    if (a.down[i] != b.down[i]) return false;
  return true;
}

}  // namespace

void takeViewKeys(ViewKeys& keys, UiInputFrame& input) noexcept {
  keys.frame = input.keys;
  // Copied before hiding clears `present` below, so hiddenAt gets the real pointer; a hidden copy
  // would differ from the next input and end the hiding at once.
  keys.fed = input.pointer;
  if (!keys.pointerHidden) return;
  if (!samePointer(input.pointer, keys.hiddenAt) || input.rawWheel != 0) {
    keys.pointerHidden = false;
    return;
  }
  input.pointer.present = false;
}

void finishViewKeys(ViewKeys& keys) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (uiKeyPressed(keys.frame, UiKey::Escape) && g.OpenPopupStack.Size > 0) {
    const ImGuiWindow* innermost = g.OpenPopupStack.back().Window;
    // Levels count from 0: with three open, level 2 closes and two stay.
    ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
    // Only a submenu reopens on hover, so other popups leave the pointer visible.
    if (innermost && (innermost->Flags & ImGuiWindowFlags_ChildMenu)) {
      keys.pointerHidden = true;
      keys.hiddenAt = keys.fed;
    }
  }
  keys.frame = UiKeyboardFrame{};
  filterFrameEnd(keys.locoFilter);
  filterFrameEnd(keys.locationFilter);
}
