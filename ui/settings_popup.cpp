// Top level of the settings popup and its Icons, Theme and overlay rows.
// Render thread, between BeginPopup and EndPopup, with the toolbar's style
// values still pushed.
#include "ui/settings_popup.h"

#include "imgui.h"
#include "theme/theme_palette.h"
#include "ui/list_menus.h"
#include "ui/settings_rows.h"
#include "ui/terravue_menu.h"
#include "ui/track_label_menu.h"

namespace {

constexpr SliderParams kCullSpec{30.0f, 100.0f, "%.0f%%", 100.0f, false, 100.0f};  // percent of a fraction
constexpr SliderParams kBoostSpec{1.0f, 3.0f, "%.1fx", 100.0f, false};
constexpr SliderParams kDotSpec{1.0f, 10.0f, "%.1f", 100.0f, false};

// A block disabled by a switch follows the value read before this frame's
// click, so it catches up one frame later.
void drawIconsMenu(PopoutWindow& w) {
  // EndMenu may be called only when BeginMenu returned true, hence the early return.
  if (!ImGui::BeginMenu("Icons")) return;
  const bool hideCars = localSwitchItem(w, "Hide cars when zoomed out", w.hideCarsWhenZoomedOut,
                                        UiCommand::HideCarsToggled);
  // This block stays open to the end of the menu, so with the car switch off the trailing-unit,
  // boost and EOTD rows are greyed as well. The flag is passed in instead of making the call
  // conditional, so the EndDisabled calls below always pair up.
  ImGui::BeginDisabled(!hideCars);
  commandSlider(w, "Cull threshold##icons", w.cullThreshold, kCullSpec,
                UiCommand::CullThresholdChanged);
  ImGui::Separator();
  localSwitchItem(w, "Hide MU trailing units", w.hideMuTrailingUnits,
                  UiCommand::HideMuTrailingUnitsToggled);
  commandSlider(w, "Loco icon boost##icons", w.locoIconBoost, kBoostSpec,
                UiCommand::LocoIconBoostChanged);
  ImGui::Separator();
  const bool showEotd = localSwitchItem(w, "Show EOTD", w.showEotd, UiCommand::ShowEotdToggled);
  // Nested blocks only add to the greying: with hideCars false and showEotd true, these two rows
  // stay disabled.
  ImGui::BeginDisabled(!showEotd);
  localSwitchItem(w, "Hide EOTD when icons visible", w.hideEotdWhenIconsVisible,
                  UiCommand::HideEotdWhenIconsVisibleToggled);
  commandSlider(w, "EOTD dot size##icons", w.eotdDotSize, kDotSpec,
                UiCommand::EotdDotSizeChanged);
  ImGui::EndDisabled();
  ImGui::EndDisabled();
  ImGui::EndMenu();
}

// A null label marks a separator. The number, not the position in the table, is what is compared
// and sent: "Custom" is the seventh element but sends 5. Reordering the rows is therefore
// harmless, while changing a number selects another theme.
struct ThemeItem {
  const char* label;
  int number;
};
const ThemeItem kThemes[] = {
    {"Vantor Dark", 0},     {"Ironvale Classic", 1}, {"Night Mode", 2},
    {"High Visibility", 3}, {"Retro Terminal", 4},   {nullptr, -1},  // separator
    {"Custom", 5},
};

void drawThemeMenu(PopoutWindow& w) {
  if (!ImGui::BeginMenu("Theme")) return;
  // Read once per frame, so every row is compared with the same value and no two can show as
  // current if the index changes during the loop.
  const int current = themeIndex.load();
  for (const ThemeItem& t : kThemes) {
    if (!t.label) {
      ImGui::Separator();
      continue;
    }
    // The click only sends the number. Nothing here writes themeIndex, so the mark moves once that
    // value has changed elsewhere.
    hostChoiceItem(w, t.label, current == t.number, UiCommand::SelectTheme,
                   static_cast<float>(t.number));
  }
  ImGui::EndMenu();
}

// The overlay sliders differ only in their lower end: the window's range starts at 0.1, while
// those of the map elements and background start at 0.
constexpr SliderParams overlaySpec(float min) { return {min, 1.0f, "%.2f", 100.0f, false}; }
// The separator is part of the table, so a popup outside the game does not end in a stray line.
// The alphas behind these rows are process-wide, so a change made from one view applies to the
// overlay whichever window's popup it came from.
const SettingRow kOverlayRows[] = {
    separatorRow(),
    sliderRow("Window##ov", overlayWindowAlpha, overlaySpec(0.1f),
              UiCommand::OverlayAlphaChanged),
    sliderRow("Map Elements##ov", overlayMapElementsAlpha, overlaySpec(0.0f),
              UiCommand::OverlayMapAlphaChanged),
    sliderRow("Map Background##ov", overlayMapBackgroundAlpha,
              overlaySpec(0.0f), UiCommand::OverlayMapBgAlphaChanged),
};

}  // namespace

void drawSettingsPopup(PopoutWindow& w, bool inGame) {
  actionItem(w, "Center on player", UiCommand::CenterOnPlayer);
  hostSwitchItem(w, "Sync rotation to player camera", w.syncRotation,
                 UiCommand::ToggleSyncRotation);
  hostSwitchItem(w, "Pan cancels follow", w.panDisablesFollow, UiCommand::TogglePanDisablesFollow);
  hostSwitchItem(w, "Right-click recenters", w.rightClickRecenters,
                 UiCommand::ToggleRightClickRecenters);
  ImGui::Separator();
  drawIconsMenu(w);
  ImGui::Separator();
  // Tested every frame, so an open popup changes over when the flag does.
  if (w.terravueInstalled.load())
    drawTerravueMenu(w);
  else
    drawJumpMenu(w);
  ImGui::Separator();
  drawTrackLabelMenu(w);
  ImGui::Separator();
  drawThemeMenu(w);
  // No context is passed: these rows need no capability and no flag bit, so the default one lists
  // them all enabled.
  if (inGame) drawRows(w, kOverlayRows);
}
