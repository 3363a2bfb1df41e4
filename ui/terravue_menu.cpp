// The "Terravue" menu and its "Settings" menu. The switches only relay the
// user's request: the host owns terravueFlags and answers through its setter.
// Render thread, inside the settings popup.
#include "ui/terravue_menu.h"

#include "imgui.h"
#include "ui/list_menus.h"
#include "ui/settings_rows.h"

namespace {

// Draws the companion mod's menu from a constant row table and a RowContext filled anew each
// frame. drawTerravueMenu loads the two capabilities and, once "Settings" is open, the flags;
// drawRows then lists, greys and ticks the rows by them. A click leaves the flags as they are, so
// a tick changes only after the host has stored new ones.
constexpr SliderParams scale(float min, float max) { return {min, max, "%.2f", 110.0f, false}; }

// The number in a flagRow is a bit of terravueFlags: with flags at 2, bit 1 is set, so "Turntable
// Control" is ticked, "Check Clearance" is listed, and clicking the former sends 1 and 0. The
// scale sliders share one command and are told apart by their own tags 0 to 3, unrelated to the
// bits.
const SettingRow kTerravueSettings[] = {
    headingRow("Markers"),
    flagRow("Turntable Markers", 0, Needs::CapA),
    flagRow("Turntable Control", 1, Needs::CapB),
    flagRow("  Check Clearance", 2, Needs::CapB, /*listedWithBit=*/1),
    flagRow("Road Crossing Markers", 3, Needs::CapB),
    flagRow("Passenger Stop Tracking", 4, Needs::CapB),
    flagRow("Industry Area Colors", 5, Needs::CapB),
    separatorRow(),
    headingRow("Behavior"),
    flagRow("Modded Spawn Points", 6, Needs::CapB),
    flagRow("Require Double Click", 7, Needs::Nothing),
    separatorRow(),
    headingRow("Scales"),
    taggedSliderRow("Flare##tv", windowFloat<&PopoutWindow::terravueFlareScale>, scale(0.1f, 1.0f),
                    UiCommand::TerravueScaleChanged, 0),
    taggedSliderRow("Junction##tv", windowFloat<&PopoutWindow::terravueJunctionScale>,
                    scale(0.5f, 1.0f), UiCommand::TerravueScaleChanged, 1),
    taggedSliderRow("Track Width##tv", windowFloat<&PopoutWindow::terravueTrackWidthScale>,
                    scale(0.5f, 2.0f), UiCommand::TerravueScaleChanged, 2),
    taggedSliderRow("Crossing##tv", windowFloat<&PopoutWindow::terravueCrossingScale>,
                    scale(0.1f, 1.0f), UiCommand::TerravueScaleChanged, 3, Needs::CapB),
    separatorRow(),
    headingRow("Switch Reset", Needs::CapB),
    actionRow("All Switches - Normal", UiCommand::AllSwitchesNormal, Needs::CapB),
    actionRow("All Switches - Thrown", UiCommand::AllSwitchesThrown, Needs::CapB),
};

}  // namespace

void drawTerravueMenu(PopoutWindow& window) {
  RowContext context;
  context.capA = window.terravueCapA.load();
  context.capB = window.terravueCapB.load();
  if (!ImGui::BeginMenu("Terravue")) return;
  actionItem(window, "Toggle follow mode", UiCommand::ToggleFollowMode);
  ImGui::Separator();
  drawFollowMenu(window);
  drawJumpMenu(window);
  ImGui::Separator();
  if (ImGui::BeginMenu("Settings")) {
    // A single load serves all rows, so a host update in mid-frame cannot list a row by one state
    // and tick it by another.
    context.terravueFlags = window.terravueFlags.load();
    drawRows(window, kTerravueSettings, context);
    ImGui::EndMenu();
  }
  ImGui::EndMenu();
}
