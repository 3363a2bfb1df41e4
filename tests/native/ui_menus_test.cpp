// Every menu of the settings popup as the user sees it: items, check marks,
// menus, sliders with their shown values, headings, separators and greyed
// rows, each compared with one expected outline (a changed text or a dropped
// separator shows as a diff); and the toolbar's tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/ui_outline.h"
#include "theme/theme_palette.h"
#include "ui_fixture.h"

namespace {

// Runs two tables of cases against the headless map interface, each row becoming one GoogleTest
// case. A menu row seeds a fresh window's state, opens the settings popup, hovers down to one menu
// and compares that menu's text outline with the expected one. A tooltip row hovers one toolbar
// button and compares the tooltip text, then moves away and expects none. State has to be set
// before the first frame is drawn, and each case has its own harness; the theme index alone is
// shared by the whole process.
struct MenuCase {
  // Also becomes the end of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // May be null, in which case the case shows a new window's default state.
  std::function<void(PopoutWindow&)> setup;
  bool inGame;
  // Labels as shown on screen, outermost menu first.
  std::vector<const char*> path;  // menus to open; empty: the popup's top level
  // One line per row, the last one ending in a newline too; a submenu appears only as its own
  // "menu" line, without its contents.
  const char* outline;
};

// Marks Terravue as installed, which the expected outlines tie to the layout: its menu then
// appears at the top level and Jump to Location moves inside it.
void terravue(PopoutWindow& w, bool capA, bool capB, int flags) {
  atomicStore(w.terravueInstalled, true);
  atomicStore(w.terravueCapA, capA);
  atomicStore(w.terravueCapB, capB);
  // Replaces the whole mask, one bit per check mark: 0xF8 sets bits 3 to 7, and the settings
  // outline for it has five checked rows.
  atomicStore(w.terravueFlags, flags);
}

// Rows with a null setup pin the defaults, so changing a default value of the window changes their
// outlines as well. The two settings rows split the capabilities: with 0x03 and no capB, Turntable
// Control stays checked though greyed, as greying leaves the mark alone. The Check Clearance row
// appears in that outline, where Turntable Control is on, and is absent from the 0xF8 one, where
// it is off.
const MenuCase kMenuCases[] = {
    {"TopLevelOfAPopoutWindow", nullptr, false, {},
     "[ ] Center on player\n"
     "[ ] Sync rotation to player camera\n"
     "[x] Pan cancels follow\n"
     "[x] Right-click recenters\n"
     "----\n"
     "menu Icons\n"
     "----\n"
     "menu Jump to Location\n"
     "----\n"
     "menu Track labels\n"
     "----\n"
     "menu Theme\n"},
    {"TopLevelInGameWithTerravue",
     [](PopoutWindow& w) {
       terravue(w, true, true, 0);
       // This and the next store flip the defaults seen in the previous case, so the two outlines
       // together show both states of these check marks.
       atomicStore(w.syncRotation, true);
       atomicStore(w.panDisablesFollow, false);
     },
     true, {},
     "[ ] Center on player\n"
     "[x] Sync rotation to player camera\n"
     "[ ] Pan cancels follow\n"
     "[x] Right-click recenters\n"
     "----\n"
     "menu Icons\n"
     "----\n"
     "menu Terravue\n"
     "----\n"
     "menu Track labels\n"
     "----\n"
     "menu Theme\n"
     "----\n"
     "slider Window [1.00]\n"
     "slider Map Elements [1.00]\n"
     "slider Map Background [1.00]\n"},
    {"Icons", nullptr, false, {"Icons"},
     "[x] Hide cars when zoomed out\n"
     "slider Cull threshold [40%]\n"
     "----\n"
     "[x] Hide MU trailing units\n"
     "slider Loco icon boost [1.5x]\n"
     "----\n"
     "[x] Show EOTD\n"
     "[x] Hide EOTD when icons visible\n"
     "slider EOTD dot size [8.0]\n"},
    {"IconsWithEotdOff", [](PopoutWindow& w) { atomicStore(w.showEotd, false); }, false, {"Icons"},
     "[x] Hide cars when zoomed out\n"
     "slider Cull threshold [40%]\n"
     "----\n"
     "[x] Hide MU trailing units\n"
     "slider Loco icon boost [1.5x]\n"
     "----\n"
     "[ ] Show EOTD\n"
     "[x] Hide EOTD when icons visible (greyed)\n"
     "slider EOTD dot size [8.0] (greyed)\n"},
    {"IconsWithCarsShown", [](PopoutWindow& w) { atomicStore(w.hideCarsWhenZoomedOut, false); }, false,
     {"Icons"},
     "[ ] Hide cars when zoomed out\n"
     "slider Cull threshold [40%] (greyed)\n"
     "---- (greyed)\n"
     "[x] Hide MU trailing units (greyed)\n"
     "slider Loco icon boost [1.5x] (greyed)\n"
     "---- (greyed)\n"
     "[x] Show EOTD (greyed)\n"
     "[x] Hide EOTD when icons visible (greyed)\n"
     "slider EOTD dot size [8.0] (greyed)\n"},
    {"Terravue", [](PopoutWindow& w) { terravue(w, true, true, 0); }, false, {"Terravue"},
     "[ ] Toggle follow mode\n"
     "----\n"
     "menu Follow\n"
     "menu Jump to Location\n"
     "----\n"
     "menu Settings\n"},
    {"FollowWithLocos",
     [](PopoutWindow& w) {
       terravue(w, true, true, 0);
       // The empty name in the middle must still give a row, which keeps every later loco at its
       // own place in the list.
       setList(w.locoList, {"Alpha", "", "Beta 7"});
     },
     false, {"Terravue", "Follow"},
     "[ ] Player camera\n"
     "[ ] Selected loco\n"
     "[ ] Stop following\n"
     "----\n"
     "[ ] Alpha\n"
     "[ ] \n"
     "[ ] Beta 7\n"},
    {"FollowWithoutLocos", [](PopoutWindow& w) { terravue(w, true, true, 0); }, false,
     {"Terravue", "Follow"},
     "[ ] Player camera\n"
     "[ ] Selected loco\n"
     "[ ] Stop following\n"},
    {"JumpInTerravue",
     [](PopoutWindow& w) {
       terravue(w, true, true, 0);
       // With names present the rows replace the "(loading...)" heading that an empty list gives.
       setList(w.locationList, {"Yard", "Mill"});
     },
     false, {"Terravue", "Jump to Location"},
     "[ ] Yard\n"
     "[ ] Mill\n"},
    {"JumpWhileLoading", nullptr, false, {"Jump to Location"}, "heading (loading...)\n"},
    {"TerravueSettingsWithoutCapB", [](PopoutWindow& w) { terravue(w, true, false, 0x03); }, false,
     {"Terravue", "Settings"},
     "heading Markers\n"
     "[x] Turntable Markers\n"
     "[x] Turntable Control (greyed)\n"
     "[ ]   Check Clearance (greyed)\n"
     "[ ] Road Crossing Markers (greyed)\n"
     "[ ] Passenger Stop Tracking (greyed)\n"
     "[ ] Industry Area Colors (greyed)\n"
     "----\n"
     "heading Behavior\n"
     "[ ] Modded Spawn Points (greyed)\n"
     "[ ] Require Double Click\n"
     "----\n"
     "heading Scales\n"
     "slider Flare [0.60]\n"
     "slider Junction [0.60]\n"
     "slider Track Width [1.25]\n"
     "slider Crossing [0.30] (greyed)\n"
     "----\n"
     "heading Switch Reset (greyed)\n"
     "[ ] All Switches - Normal (greyed)\n"
     "[ ] All Switches - Thrown (greyed)\n"},
    {"TerravueSettingsWithoutCapA", [](PopoutWindow& w) { terravue(w, false, true, 0xF8); }, false,
     {"Terravue", "Settings"},
     "heading Markers\n"
     "[ ] Turntable Markers (greyed)\n"
     "[ ] Turntable Control\n"
     "[x] Road Crossing Markers\n"
     "[x] Passenger Stop Tracking\n"
     "[x] Industry Area Colors\n"
     "----\n"
     "heading Behavior\n"
     "[x] Modded Spawn Points\n"
     "[x] Require Double Click\n"
     "----\n"
     "heading Scales\n"
     "slider Flare [0.60]\n"
     "slider Junction [0.60]\n"
     "slider Track Width [1.25]\n"
     "slider Crossing [0.30]\n"
     "----\n"
     "heading Switch Reset\n"
     "[ ] All Switches - Normal\n"
     "[ ] All Switches - Thrown\n"},
    {"TrackLabels", nullptr, false, {"Track labels"},
     "[x] Enabled\n"
     "[ ] Hide overlapping labels\n"
     "----\n"
     "menu Style\n"
     "menu Zoom thresholds\n"
     "menu Utility tracks\n"},
    {"TrackLabelStyle", nullptr, false, {"Track labels", "Style"},
     "slider Font size (max) [14 px]\n"
     "slider Font size (min) [8 px]\n"
     "slider Line weight [1.5 px]\n"
     "----\n"
     "[x] Leader lines\n"
     "[x] Spread overlapping labels\n"
     "[ ] Parallel to track\n"
     "[ ] Avoid track lines\n"
     "[x] Merge same-name labels\n"},
    {"ZoomThresholds", nullptr, false, {"Track labels", "Zoom thresholds"},
     "heading Smaller = labels show closer in\n"
     "----\n"
     "slider Merge beyond [150]\n"
     "slider Hide beyond [3000]\n"
     "slider Industry beyond [200]\n"
     "slider Hide all beyond [8000]\n"},
    {"UtilityTracks", nullptr, false, {"Track labels", "Utility tracks"},
     "heading Toggle label categories\n"
     "----\n"
     "[x] Repair tracks\n"
     "[x] Diesel stands\n"
     "[x] Coal loaders\n"
     "[x] Interchanges\n"
     "----\n"
     "slider Hide beyond [200]\n"},
    {"Theme", [](PopoutWindow&) { atomicStore(themeIndex, 2); }, false, {"Theme"},
     "[ ] Vantor Dark\n"
     "[ ] Ironvale Classic\n"
     "[x] Night Mode\n"
     "[ ] High Visibility\n"
     "[ ] Retro Terminal\n"
     "----\n"
     "[ ] Custom\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would print the struct's raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class UiMenu : public ::testing::TestWithParam<MenuCase> {};

// Walks the path itself instead of passing it to openPath, so that a failure names the menu that
// was not shown.
TEST_P(UiMenu, ShowsItsOutline) {
  const MenuCase& c = GetParam();
  MapUiHarness ui;
  ui.inGame = c.inGame;
  // Runs before any frame, so the popup is laid out from the seeded state from the start.
  if (c.setup) c.setup(ui.window);
  ASSERT_TRUE(ui.openPath({}));
  for (const char* m : c.path) {
    const UiItemRecord* r = ui.shown(m);
    ASSERT_TRUE(r) << "menu not shown: " << m;
    // Three frames of hovering let the submenu open and be laid out before the next label is
    // looked up.
    ui.moveTo(MapUiHarness::centre(*r), 3);
  }
  // The innermost open popup is the one under test: for Terravue then Follow that is the Follow
  // menu, and for an empty path the settings popup itself.
  EXPECT_EQ(c.outline, uiOutline(uiDeepestPopup()));
  atomicStore(themeIndex, 0);  // process-wide
}

// Gives names such as MapUi/UiMenu.ShowsItsOutline/Icons, which a test filter can select.
INSTANTIATE_TEST_SUITE_P(MapUi, UiMenu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Buttons are found by their place from the right end of the toolbar, not by
// their labels, which also name the symbols they show.
struct TooltipCase {
  const char* name;
  bool inGame;
  bool following;
  // 2 is valid only with inGame set, as the toolbar has two buttons otherwise.
  int fromRight;  // 0 settings, 1 follow, 2 pop out
  // Empty when the button is expected to show no tooltip.
  const char* tooltip;
};

const TooltipCase kTooltipCases[] = {
    {"PopoutButton", true, false, 2, "Open in popout window"},
    {"FollowButton", false, false, 1, "Follow player position"},
    {"FollowButtonWhileFollowing", true, true, 1, "Following player position\nClick to stop"},
    {"SettingsButton", false, false, 0, ""},
};

void PrintTo(const TooltipCase& c, std::ostream* os) { *os << c.name; }

class UiTooltip : public ::testing::TestWithParam<TooltipCase> {};

TEST_P(UiTooltip, ShownWhileTheButtonIsHovered) {
  const TooltipCase& c = GetParam();
  MapUiHarness ui;
  ui.inGame = c.inGame;
  // The follow button's tooltip depends on this state, so it is stored before the toolbar is first
  // drawn.
  atomicStore(ui.window.followPlayer, c.following);
  ui.frame(2);
  std::vector<const UiItemRecord*> buttons;
  // The frame check keeps only records submitted in the latest frame, so a button is not counted
  // from an older one.
  for (const UiItemRecord& r : uiItems())
    if (r.window == "##toolbar" && r.frame == ui.ctx->FrameCount) buttons.push_back(&r);
  // Descending left edge puts the rightmost button at index 0, matching fromRight.
  std::sort(buttons.begin(), buttons.end(),
            [](const UiItemRecord* a, const UiItemRecord* b) { return a->min.x > b->min.x; });
  // Has to stop the test on a mismatch, since the next line indexes the vector: with two buttons,
  // index 2 would be past the end.
  ASSERT_EQ(buttons.size(), c.inGame ? 3u : 2u);
  ui.moveTo(MapUiHarness::centre(*buttons[static_cast<size_t>(c.fromRight)]), 2);
  EXPECT_EQ(c.tooltip, uiTooltipText());
  // Moves the pointer to the bare map near the corner; the tooltip must vanish, which shows that
  // it came from the hover.
  ui.moveTo(ImVec2(5, 5), 2);
  EXPECT_EQ("", uiTooltipText());
}

INSTANTIATE_TEST_SUITE_P(MapUi, UiTooltip, ::testing::ValuesIn(kTooltipCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
