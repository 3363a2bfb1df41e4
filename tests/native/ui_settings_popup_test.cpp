// The settings popup's behaviour beyond its outlines (ui_menus_test.cpp):
// greyed items send nothing, "  Check Clearance" waits for the host's flag,
// the theme tick follows the host's index.
#include <gtest/gtest.h>

#include <cstring>

#include "theme/theme_palette.h"
#include "ui_fixture.h"

namespace {

// Labels of the items shown this frame in the window that shows `anchor`.
std::vector<std::string> labelsBeside(const MapUiHarness& ui, const char* anchor) {
  // Keeps the order siblingsOf returns, which the Check Clearance test relies on when it compares
  // positions.
  std::vector<std::string> out;
  for (const UiItemRecord* r : ui.siblingsOf(anchor)) out.push_back(r->label);
  return out;
}

TEST(UiSettingsPopup, DisabledItemsSendNothing) {
  MapUiHarness ui;
  // terravueCapB is left unset here, unlike in the next test, where a click on "Turntable Control"
  // does take effect.
  atomicStore(ui.window.terravueInstalled, true);
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  // The path is opened once for all three labels, so each click also needs the popup to have
  // survived the one before.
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
  // This click ticks "Turntable Control", as checked below; the path is then opened afresh, to
  // show that the tick alone does not list the row.
  ASSERT_TRUE(ui.clickItem("Turntable Control"));
  ASSERT_TRUE(ui.openPath({"Terravue", "Settings"}));
  EXPECT_FALSE(ui.shown("  Check Clearance")) << "not until the host sets the bit";
  // Bit one counts from zero, hence 0x02. The popup stays open, so the row has to appear in a menu
  // already on screen.
  atomicStore(ui.window.terravueFlags, 0x02);
  ui.frame(2);
  ASSERT_TRUE(ui.shown("  Check Clearance"));
  EXPECT_FALSE(uiItemChecked(*ui.shown("  Check Clearance")));
  EXPECT_TRUE(uiItemChecked(*ui.shown("Turntable Control")));
  const std::vector<std::string> labels = labelsBeside(ui, "Turntable Control");
  // A missing label gives labels.size(), one past the last index.
  const auto at = [&](const char* l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
  EXPECT_EQ(at("  Check Clearance"), at("Turntable Control") + 1);
  EXPECT_EQ(at("Road Crossing Markers"), at("Turntable Control") + 2);
}

TEST(UiSettingsPopup, ThemeTickFollowsThemeIndex) {
  const char* const themes[] = {"Vantor Dark", "Ironvale Classic", "Night Mode",
                                "High Visibility", "Retro Terminal", "Custom"};
  // 9 lies past the six names, so no theme may be ticked then.
  for (int index : {0, 2, 5, 9}) {
    MapUiHarness ui;
    atomicStore(themeIndex, index);
    ASSERT_TRUE(ui.openPath({"Theme"}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(uiItemChecked(*ui.shown(themes[i])), i == index) << themes[i];
  }
  // themeIndex lives outside the harness's window, so a new harness does not replace it.
  atomicStore(themeIndex, 0);
}

}  // namespace
