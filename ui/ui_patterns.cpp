// The shared control patterns of the map interface (action, host switch and
// choice, plug-in switch, slider). Render thread, inside an ImGui frame.
#include "ui/ui_patterns.h"

#include "core/atomic_store.h"
#include "core/popout_window.h"
#include "render/ui_shared.h"

bool actionItem(PopoutWindow& window, const char* label, UiCommand code, float a) {
  if (!ImGui::MenuItem(label)) return false;
  sendUiCommand(window, code, a);
  return true;
}

// A click leaves the field as it is, so the check mark changes only once the field itself is
// written.
void hostSwitchItem(PopoutWindow& window, const char* label, const std::atomic<bool>& field,
                    UiCommand code) {
  hostChoiceItem(window, label, field.load(), code, 0.0f);
}

void hostChoiceItem(PopoutWindow& window, const char* label, bool checked, UiCommand code, float a,
                    float b) {
  if (ImGui::MenuItem(label, nullptr, checked)) sendUiCommand(window, code, a, b);
}

bool localSwitchItem(PopoutWindow& window, const char* label, std::atomic<bool>& field,
                     UiCommand code) {
  const bool value = field.load();
  if (ImGui::MenuItem(label, nullptr, value)) {
    // Stored before the send, so the field already holds the new state when the command, which
    // carries no value, is queued.
    atomicStore(field, !value);
    sendUiCommand(window, code);
  }
  return value;
}

void commandSlider(PopoutWindow& window, const char* label, std::atomic<float>& field,
                   const SliderParams& params, UiCommand code, int tag) {
  // min and max are in shown units: with displayScale 100, a field of 0.5 shows 50, and dragging
  // to 75 stores 0.75. The scale must not be zero.
  float shown = field.load() * params.displayScale;
  ImGui::SetNextItemWidth(params.width * (ImGui::GetFontSize() / kBaseFontPx));
  const ImGuiSliderFlags flags = params.logarithmic ? ImGuiSliderFlags_Logarithmic : 0;
  if (ImGui::SliderFloat(label, &shown, params.min, params.max, params.format, flags))
    atomicStore(field, shown / params.displayScale);
  // Asks about the last item submitted, so no other control may come between the slider and this
  // test.
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    const float stored = field.load();
    // Tag 0 counts as a tag: it sends {code, 0, 0.75}, where -1 sends {code, 0.75, 0}.
    if (tag >= 0)
      sendUiCommand(window, code, static_cast<float>(tag), stored);
    else
      sendUiCommand(window, code, stored);
  }
}
