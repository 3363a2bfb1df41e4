// Track-label settings as row tables; all switches and sliders are the
// plug-in's own copy, reported to the host on change.
// Render thread, inside the settings popup.
#include "ui/track_label_menu.h"

#include "imgui.h"
#include "ui/settings_rows.h"

namespace {

using TLS = TrackLabelStyle;

// The width of 110 is at the base font. displayScale keeps its default of 1, so the slider shows
// the stored value unscaled.
constexpr SliderParams linear(float min, float max, const char* format) {
  return {min, max, format, 110.0f, false};
}
// For ranges whose ends lie far apart: the slider's travel follows ratios, giving small values
// more room. From 50 to 8000 the middle of the track is about 632, where a linear slider would be
// at 4025.
constexpr SliderParams logarithmic(float min, float max, const char* format) {
  return {min, max, format, 110.0f, true};
}

// Rows name their field by member pointer, not by address, so the table is tied to no one window.
// The maximum's row must stay above the minimum's: dragged down to 12, it ends the next slider's
// range at 12 in the same frame.
const SettingRow kStyleRows[] = {
    sliderRow("Font size (max)##tl", styleFloat<&TLS::fontSizeMax>, linear(8, 32, "%.0f px"),
              UiCommand::LabelFontSizeMaxChanged),
    // the upper end follows the maximum as stored by the row above, this frame
    sliderRow("Font size (min)##tl", styleFloat<&TLS::fontSizeMin>, linear(4, 32, "%.0f px"),
              UiCommand::LabelFontSizeMinChanged, styleFloat<&TLS::fontSizeMax>),
    sliderRow("Line weight##tl", styleFloat<&TLS::lineWeight>, linear(1, 4, "%.1f px"),
              UiCommand::LabelLineWeightChanged),
    separatorRow(),
    switchRow("Leader lines", styleBool<&TLS::leaderLines>, UiCommand::LeaderLinesToggled),
    switchRow("Spread overlapping labels", styleBool<&TLS::spreadOverlapping>,
              UiCommand::SpreadLabelsToggled),
    switchRow("Parallel to track", styleBool<&TLS::parallelToTrack>,
              UiCommand::ParallelToTrackToggled),
    switchRow("Avoid track lines", styleBool<&TLS::avoidTrackLines>,
              UiCommand::AvoidTrackLinesToggled),
    switchRow("Merge same-name labels", styleBool<&TLS::mergeSameName>,
              UiCommand::MergeSameNameToggled),
};

// These ranges are fixed: unlike the font sizes, no threshold limits another.
const SettingRow kZoomRows[] = {
    headingRow("Smaller = labels show closer in"),
    separatorRow(),
    sliderRow("Merge beyond##tl", styleFloat<&TLS::mergeBeyond>, logarithmic(50, 8000, "%.0f"),
              UiCommand::LabelMergeBeyondChanged),
    sliderRow("Hide beyond##tl", styleFloat<&TLS::hideBeyond>, logarithmic(200, 8000, "%.0f"),
              UiCommand::LabelHideBeyondChanged),
    sliderRow("Industry beyond##tl", styleFloat<&TLS::industryBeyond>, linear(200, 8000, "%.0f"),
              UiCommand::LabelIndustryBeyondChanged),
    sliderRow("Hide all beyond##tl", styleFloat<&TLS::hideAllBeyond>, linear(200, 8000, "%.0f"),
              UiCommand::LabelHideAllBeyondChanged),
};

// The slider has its own field, apart from the zoom table's row of the same visible name. ImGui
// hides what follows ## but counts it in the ID.
const SettingRow kUtilityRows[] = {
    headingRow("Toggle label categories"),
    separatorRow(),
    switchRow("Repair tracks", styleBool<&TLS::showRepairTracks>, UiCommand::RepairTracksToggled),
    switchRow("Diesel stands", styleBool<&TLS::showDieselStands>, UiCommand::DieselStandsToggled),
    switchRow("Coal loaders", styleBool<&TLS::showCoalLoaders>, UiCommand::CoalLoadersToggled),
    switchRow("Interchanges", styleBool<&TLS::showInterchanges>, UiCommand::InterchangesToggled),
    separatorRow(),
    sliderRow("Hide beyond##tu", styleFloat<&TLS::utilityHideBeyond>, linear(50, 8000, "%.0f"),
              UiCommand::UtilityHideBeyondChanged),
};

// Taking the array by reference keeps its length N in the type, so a table can gain rows without a
// count to update.
template <size_t N>
void rowMenu(PopoutWindow& window, const char* label, const SettingRow (&rows)[N]) {
  // ImGui wants EndMenu only after a BeginMenu that returned true, so a closed menu leaves here.
  if (!ImGui::BeginMenu(label)) return;
  drawRows(window, rows);
  ImGui::EndMenu();
}

}  // namespace

void drawTrackLabelMenu(PopoutWindow& window) {
  if (!ImGui::BeginMenu("Track labels")) return;
  // The returned state is ignored: the rows below stay usable while labels are off.
  localSwitchItem(window, "Enabled", window.trackLabelsEnabled, UiCommand::TrackLabelsToggled);
  localSwitchItem(window, "Hide overlapping labels", window.trackLabelStyle.hideOverlaps,
                  UiCommand::LabelHideOverlapsToggled);
  ImGui::Separator();
  rowMenu(window, "Style", kStyleRows);
  rowMenu(window, "Zoom thresholds", kZoomRows);
  rowMenu(window, "Utility tracks", kUtilityRows);
  ImGui::EndMenu();
}
