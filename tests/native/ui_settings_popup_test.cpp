// What the settings popup lists and greys out for each state of the window
// record: companion mod, capabilities, flags, icon switches, theme, overlay.
#include <gtest/gtest.h>

#include <cstring>

#include "theme/theme_palette.h"
#include "ui_fixture.h"

namespace {


// Labels of the items shown this frame in the window that shows `anchor`.
std::vector<std::string> labelsBeside(const MapUiHarness& ui, const char* anchor) {
  std::vector<std::string> out;
  for (const UiItemRecord* r : ui.siblingsOf(anchor)) out.push_back(r->label);
  return out;
}

TEST(UiSettingsPopup, TopLevelWithAndWithoutTheCompanionMod) {
  for (bool installed : {false, true}) {
    MapUiHarness ui;
    atomicStore(ui.window.terravueInstalled, installed);
    ASSERT_TRUE(ui.openPath({}));
    const std::vector<std::string> expected = {
        "Center on player", "Sync rotation to player camera", "Pan cancels follow",
        "Right-click recenters", "Icons", installed ? "Terravue" : "Jump to Location",
        "Track labels", "Theme"};
    EXPECT_EQ(labelsBeside(ui, "Center on player"), expected);
    EXPECT_EQ(ui.shown("Follow") != nullptr, false);
  }
}

TEST(UiSettingsPopup, HostSwitchesShowTheirFields) {
  MapUiHarness ui;
  atomicStore(ui.window.syncRotation, true);
  atomicStore(ui.window.panDisablesFollow, false);
  atomicStore(ui.window.rightClickRecenters, true);
  ASSERT_TRUE(ui.openPath({}));
  EXPECT_TRUE(uiItemChecked(*ui.shown("Sync rotation to player camera")));
  EXPECT_FALSE(uiItemChecked(*ui.shown("Pan cancels follow")));
  EXPECT_TRUE(uiItemChecked(*ui.shown("Right-click recenters")));
  EXPECT_FALSE(uiItemChecked(*ui.shown("Center on player")));
}

TEST(UiSettingsPopup, TerravueMenuHoldsFollowJumpAndSettings) {
  MapUiHarness ui;
  atomicStore(ui.window.terravueInstalled, true);
  ASSERT_TRUE(ui.openPath({"Terravue"}));
  EXPECT_EQ(labelsBeside(ui, "Toggle follow mode"),
            (std::vector<std::string>{"Toggle follow mode", "Follow", "Jump to Location", "Settings"}));
  ASSERT_TRUE(ui.openPath({"Terravue", "Follow"}));
  EXPECT_EQ(labelsBeside(ui, "Player camera"),
            (std::vector<std::string>{"Player camera", "Selected loco", "Stop following"}))
      << "an empty loco list adds nothing";
}

TEST(UiSettingsPopup, EmptyLocationListShowsOnlyLoading) {
  MapUiHarness ui;
  ASSERT_TRUE(ui.openPath({"Jump to Location"}));
  ImGuiWindow* menu = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
  ASSERT_TRUE(menu && menu->Active);
  int items = 0;
  for (const UiItemRecord& r : uiItems()) items += r.window == menu->Name && r.frame == ui.ctx->FrameCount;
  EXPECT_EQ(items, 0) << "nothing to click";
  EXPECT_FLOAT_EQ(menu->ContentSize.x, ImGui::CalcTextSize("(loading...)").x);
  ui.click(ImVec2(menu->Pos.x + menu->Size.x / 2, menu->Pos.y + menu->Size.y / 2));
  EXPECT_TRUE(ui.drain().empty());
}

struct CapCase {
  bool capA, capB;
};

TEST(UiSettingsPopup, CapabilitiesGreyTheirBlocks) {
  // label → needs: 0 nothing, 1 capA, 2 capB
  const std::pair<const char*, int> rows[] = {
      {"Turntable Markers", 1},   {"Turntable Control", 2},     {"  Check Clearance", 2},
      {"Road Crossing Markers", 2}, {"Passenger Stop Tracking", 2}, {"Industry Area Colors", 2},
      {"Modded Spawn Points", 2}, {"Require Double Click", 0},  {"Flare##tv", 0},
      {"Junction##tv", 0},        {"Track Width##tv", 0},       {"Crossing##tv", 2},
      {"All Switches - Normal", 2}, {"All Switches - Thrown", 2},
  };
  for (const CapCase& c : {CapCase{true, false}, CapCase{false, true}, CapCase{false, false}}) {
    MapUiHarness ui;
    atomicStore(ui.window.terravueInstalled, true);
    atomicStore(ui.window.terravueCapA, c.capA);
    atomicStore(ui.window.terravueCapB, c.capB);
    atomicStore(ui.window.terravueFlags, 0x02);
    ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
    for (const auto& row : rows) {
      const UiItemRecord* r = ui.shown(row.first);
      ASSERT_TRUE(r) << row.first;
      const bool enabled = row.second == 0 || (row.second == 1 ? c.capA : c.capB);
      EXPECT_EQ(r->disabled, !enabled) << row.first << " capA " << c.capA << " capB " << c.capB;
    }
  }
}

TEST(UiSettingsPopup, DisabledItemsSendNothing) {
  MapUiHarness ui;
  atomicStore(ui.window.terravueInstalled, true);
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  for (const char* label : {"Turntable Control", "All Switches - Thrown", "Turntable Markers"}) {
    ASSERT_TRUE(ui.clickItem(label)) << label;
    EXPECT_TRUE(ui.drain().empty()) << label;
    EXPECT_TRUE(ui.shown(label)) << "a disabled item does not close the popup";
  }
}

TEST(UiSettingsPopup, CheckClearanceListedOnlyWhileBitOneIsSet) {
  MapUiHarness ui;
  atomicStore(ui.window.terravueInstalled, true);
  atomicStore(ui.window.terravueCapB, true);
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  EXPECT_FALSE(ui.shown("  Check Clearance"));
  ASSERT_TRUE(ui.clickItem("Turntable Control"));
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  EXPECT_FALSE(ui.shown("  Check Clearance")) << "not until the host sets the bit";
  atomicStore(ui.window.terravueFlags, 0x02);
  ui.frame(2);
  ASSERT_TRUE(ui.shown("  Check Clearance"));
  EXPECT_FALSE(uiItemChecked(*ui.shown("  Check Clearance")));
  EXPECT_TRUE(uiItemChecked(*ui.shown("Turntable Control")));
  const std::vector<std::string> labels = labelsBeside(ui, "Turntable Control");
  const auto at = [&](const char* l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
  EXPECT_EQ(at("  Check Clearance"), at("Turntable Control") + 1);
  EXPECT_EQ(at("Road Crossing Markers"), at("Turntable Control") + 2);
}

TEST(UiSettingsPopup, IconsBlocksFollowTheirSwitches) {
  struct Case { bool hideCars, showEotd; };
  const char* const blockA[] = {"Cull threshold##icons", "Hide MU trailing units",
                                "Loco icon boost##icons", "Show EOTD"};
  const char* const blockB[] = {"Hide EOTD when icons visible", "EOTD dot size##icons"};
  for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    MapUiHarness ui;
    atomicStore(ui.window.hideCarsWhenZoomedOut, c.hideCars);
    atomicStore(ui.window.showEotd, c.showEotd);
    ASSERT_TRUE(ui.openPath({"Icons"}));
    EXPECT_FALSE(ui.shown("Hide cars when zoomed out")->disabled);
    EXPECT_EQ(uiItemChecked(*ui.shown("Hide cars when zoomed out")), c.hideCars);
    EXPECT_EQ(uiItemChecked(*ui.shown("Show EOTD")), c.showEotd);
    for (const char* l : blockA) EXPECT_EQ(ui.shown(l)->disabled, !c.hideCars) << l;
    for (const char* l : blockB) EXPECT_EQ(ui.shown(l)->disabled, !c.hideCars || !c.showEotd) << l;
  }
}

TEST(UiSettingsPopup, ThemeTickFollowsThemeIndex) {
  const char* const themes[] = {"Vantor Dark", "Ironvale Classic", "Night Mode",
                                "High Visibility", "Retro Terminal", "Custom"};
  for (int index : {0, 2, 5, 9}) {
    MapUiHarness ui;
    atomicStore(themeIndex, index);
    ASSERT_TRUE(ui.openPath({"Theme"}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(uiItemChecked(*ui.shown(themes[i])), i == index) << themes[i];
  }
  atomicStore(themeIndex, 0);
}

TEST(UiSettingsPopup, OverlaySlidersOnlyInGame) {
  for (bool inGame : {false, true}) {
    MapUiHarness ui;
    ui.inGame = inGame;
    ASSERT_TRUE(ui.openPath({}));
    std::vector<std::string> labels = labelsBeside(ui, "Center on player");
    const std::vector<std::string> tail(labels.end() - 3, labels.end());
    if (inGame)
      EXPECT_EQ(tail, (std::vector<std::string>{"Window##ov", "Map Elements##ov", "Map Background##ov"}));
    else
      EXPECT_EQ(labels.back(), "Theme");
  }
}

TEST(UiSettingsPopup, TrackLabelMenusListTheirRows) {
  MapUiHarness ui;
  ASSERT_TRUE(ui.openPath({"Track labels"}));
  EXPECT_EQ(labelsBeside(ui, "Enabled"),
            (std::vector<std::string>{"Enabled", "Style", "Zoom thresholds", "Utility tracks"}));
  ASSERT_TRUE(ui.openPath({"Track labels", "Style"}));
  EXPECT_EQ(labelsBeside(ui, "Leader lines"),
            (std::vector<std::string>{"Font size (max)##tl", "Font size (min)##tl", "Line weight##tl",
                                      "Leader lines", "Spread overlapping labels", "Parallel to track",
                                      "Avoid track lines", "Merge same-name labels"}));
  ASSERT_TRUE(ui.openPath({"Track labels", "Utility tracks"}));
  EXPECT_EQ(labelsBeside(ui, "Repair tracks"),
            (std::vector<std::string>{"Repair tracks", "Diesel stands", "Coal loaders", "Interchanges",
                                      "Hide beyond##tu"}));
  ASSERT_TRUE(ui.openPath({"Track labels", "Zoom thresholds"}));
  EXPECT_EQ(labelsBeside(ui, "Merge beyond##tl"),
            (std::vector<std::string>{"Merge beyond##tl", "Hide beyond##tl", "Industry beyond##tl",
                                      "Hide all beyond##tl"}));
  const UiItemRecord* merge = ui.shown("Merge beyond##tl");
  EXPECT_FLOAT_EQ(merge->max.x - merge->min.x, 110.0f);
}

TEST(UiSettingsPopup, SliderWidths) {
  MapUiHarness ui;
  ui.inGame = true;
  atomicStore(ui.window.terravueInstalled, true);
  ASSERT_TRUE(ui.openPath({}));
  EXPECT_FLOAT_EQ(ui.shown("Window##ov")->max.x - ui.shown("Window##ov")->min.x, 100.0f);
  ASSERT_TRUE(ui.openPath({"Icons"}));
  EXPECT_FLOAT_EQ(ui.shown("Cull threshold##icons")->max.x - ui.shown("Cull threshold##icons")->min.x, 100.0f);
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  EXPECT_FLOAT_EQ(ui.shown("Flare##tv")->max.x - ui.shown("Flare##tv")->min.x, 110.0f);
}

}  // namespace
