// The row loop of the settings menus: one control pattern per row kind, each
// row greyed while the capability it needs is missing.
// Render thread, inside the settings popup.
#include "ui/settings_rows.h"

#include <cfloat>
#include <cmath>

#include "imgui.h"

namespace {

bool capabilityMet(Needs needs, const RowContext& context) {
  switch (needs) {
    case Needs::CapA: return context.capA;
    case Needs::CapB: return context.capB;
    case Needs::Nothing: break;
  }
  return true;
}

void drawRow(PopoutWindow& window, const SettingRow& row, const RowContext& context) {
  switch (row.kind) {
    case RowKind::Separator: ImGui::Separator(); break;
    case RowKind::Heading: ImGui::TextDisabled("%s", row.label); break;
    case RowKind::LocalSwitch: localSwitchItem(window, row.label, row.flag(window), row.code); break;
    case RowKind::Action: actionItem(window, row.label, row.code); break;
    case RowKind::FlagSwitch: {
      const bool set = (context.terravueFlags >> row.tag) & 1;
      // asks for the opposite of what it shows; the host answers with the new flags
      hostChoiceItem(window, row.label, set, row.code, static_cast<float>(row.tag),
                     set ? 0.0f : 1.0f);
      break;
    }
    case RowKind::Slider: {
      SliderParams params = row.params;
      if (row.rangeMax) {
        // The host stores style fields unchecked; a non-finite end would make
        // the slider produce NaN, so the table's own end stands in for it.
        const float end = row.rangeMax(window).load();
        if (std::isfinite(end) && std::fabs(end) <= FLT_MAX / 2) params.max = end;
      }
      commandSlider(window, row.label, row.value(window), params, row.code, row.tag);
      break;
    }
  }
}

}  // namespace

void drawRows(PopoutWindow& window, const SettingRow* rows, size_t count,
              const RowContext& context) {
  for (size_t i = 0; i < count; ++i) {
    const SettingRow& row = rows[i];
    if (row.listedWithBit >= 0 && !((context.terravueFlags >> row.listedWithBit) & 1)) continue;
    const bool disabled = !capabilityMet(row.needs, context);
    if (disabled) ImGui::BeginDisabled();
    drawRow(window, row, context);
    if (disabled) ImGui::EndDisabled();
  }
}
