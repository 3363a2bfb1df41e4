// Every control of the map interface sends exactly its command record, with
// the local change it owns and none where the host owns the field.
#include <gtest/gtest.h>

#include <cstring>

#include "overlay/overlay_state.h"
#include "theme/theme_palette.h"
#include "ui/settings_rows.h"
#include "ui/ui_command.h"
#include "ui_fixture.h"

namespace {


// Puts the window in the state the Terravue menus are tested in. Two locos and four locations give
// the list commands the indices 0 to 1 and 0 to 3.
void withTerravue(PopoutWindow& w) {
  atomicStore(w.terravueInstalled, true);
  atomicStore(w.terravueCapA, true);
  atomicStore(w.terravueCapB, true);
  setList(w.locoList, {"Alpha", "Beta"});
  setList(w.locationList, {"Yard", "Mill", "Depot", "Harbour"});
}
// Leaves the Terravue flags as the window starts with them. The locations are then looked for in a
// "Jump to Location" menu at the top level of the popup, and the command stays 6.
void withoutTerravue(PopoutWindow& w) { setList(w.locationList, {"Yard", "Mill", "Depot", "Harbour"}); }

struct ClickCase {
  const char* name;
  // Runs before the first frame; null keeps the window as the harness made it.
  void (*setup)(PopoutWindow&);
  bool inGame;
  std::vector<const char*> path;  // menus to open in the settings popup; empty: toolbar
  // Picks the popup or the toolbar. An empty path with true means the top level of the popup, as
  // for "Center on player".
  bool inPopup;
  // Must be the full label as submitted, with any "##" suffix, since items are looked up by it.
  const char* label;
  InputEvent expected;
  // With null both the preset and the final check are skipped, and the row tests the command
  // alone.
  BoolField field;  // the switch the control shows, or null
  bool before;      // its value before the click
  // Equal to before where the click may only ask the host: "Sync rotation to player camera" goes
  // from true to true, while "Leader lines" goes from true to false.
  bool after;       // its value after: inverted when the interface owns it
};

// List commands carry a zero-based index, so the fourth location is 3. For command 16 the two
// numbers are the flag bit and the wanted state. Different controls may share a command: "Toggle
// follow mode" and "Stop following" both send 2.
const ClickCase kClickCases[] = {
    {"CenterOnPlayer", nullptr, false, {}, true, "Center on player", uiCommand(1)},
    {"ToggleFollowMode", withTerravue, false, {"Terravue"}, true, "Toggle follow mode", uiCommand(2)},
    {"StopFollowing", withTerravue, false, {"Terravue", "Follow"}, true, "Stop following", uiCommand(2)},
    {"PlayerCamera", withTerravue, false, {"Terravue", "Follow"}, true, "Player camera", uiCommand(3)},
    {"SelectedLoco", withTerravue, false, {"Terravue", "Follow"}, true, "Selected loco", uiCommand(4)},
    {"FirstLoco", withTerravue, false, {"Terravue", "Follow"}, true, "Alpha", uiCommand(5, 0)},
    {"SecondLoco", withTerravue, false, {"Terravue", "Follow"}, true, "Beta", uiCommand(5, 1)},
    {"FourthLocationInTerravue", withTerravue, false, {"Terravue", "Jump to Location"}, true, "Harbour", uiCommand(6, 3)},
    {"FourthLocationTopLevel", withoutTerravue, false, {"Jump to Location"}, true, "Harbour", uiCommand(6, 3)},
    {"SyncRotation", nullptr, false, {}, true, "Sync rotation to player camera", uiCommand(9),
     windowBool<&PopoutWindow::syncRotation>, true, true},
    {"FollowButton", nullptr, false, {}, false, "\xE2\x97\x8E##follow", uiCommand(10),
     windowBool<&PopoutWindow::followPlayer>, true, true},
    {"PopoutButton", nullptr, true, {}, false, ">>##popout", uiCommand(11)},
    {"NightMode", nullptr, false, {"Theme"}, true, "Night Mode", uiCommand(12, 2)},
    {"CheckedThemeStillSends", nullptr, false, {"Theme"}, true, "Vantor Dark", uiCommand(12, 0)},
    {"Custom", nullptr, false, {"Theme"}, true, "Custom", uiCommand(12, 5)},
    {"TurntableMarkersOn", withTerravue, false, {"Terravue", "Settings"}, true, "Turntable Markers", uiCommand(16, 0, 1)},
    {"RequireDoubleClickOn", withTerravue, false, {"Terravue", "Settings"}, true, "Require Double Click", uiCommand(16, 7, 1)},
    {"SwitchesNormal", withTerravue, false, {"Terravue", "Settings"}, true, "All Switches - Normal", uiCommand(18)},
    {"SwitchesThrown", withTerravue, false, {"Terravue", "Settings"}, true, "All Switches - Thrown", uiCommand(19)},
    {"PanCancelsFollow", nullptr, false, {}, true, "Pan cancels follow", uiCommand(20),
     windowBool<&PopoutWindow::panDisablesFollow>, true, true},
    {"RightClickRecenters", nullptr, false, {}, true, "Right-click recenters", uiCommand(21),
     windowBool<&PopoutWindow::rightClickRecenters>, false, false},
    {"HideCars", nullptr, false, {"Icons"}, true, "Hide cars when zoomed out", uiCommand(23),
     windowBool<&PopoutWindow::hideCarsWhenZoomedOut>, true, false},
    {"HideMu", nullptr, false, {"Icons"}, true, "Hide MU trailing units", uiCommand(25),
     windowBool<&PopoutWindow::hideMuTrailingUnits>, true, false},
    {"ShowEotd", nullptr, false, {"Icons"}, true, "Show EOTD", uiCommand(27),
     windowBool<&PopoutWindow::showEotd>, true, false},
    {"HideEotd", nullptr, false, {"Icons"}, true, "Hide EOTD when icons visible", uiCommand(28),
     windowBool<&PopoutWindow::hideEotdWhenIconsVisible>, true, false},
    {"TrackLabelsEnabled", nullptr, false, {"Track labels"}, true, "Enabled", uiCommand(30),
     windowBool<&PopoutWindow::trackLabelsEnabled>, false, true},
    {"HideOverlaps", nullptr, false, {"Track labels"}, true, "Hide overlapping labels", uiCommand(48),
     styleBool<&TrackLabelStyle::hideOverlaps>, false, true},
    {"LeaderLines", nullptr, false, {"Track labels", "Style"}, true, "Leader lines", uiCommand(34),
     styleBool<&TrackLabelStyle::leaderLines>, true, false},
    {"Spread", nullptr, false, {"Track labels", "Style"}, true, "Spread overlapping labels", uiCommand(35),
     styleBool<&TrackLabelStyle::spreadOverlapping>, true, false},
    {"Parallel", nullptr, false, {"Track labels", "Style"}, true, "Parallel to track", uiCommand(36),
     styleBool<&TrackLabelStyle::parallelToTrack>, false, true},
    {"MergeSameName", nullptr, false, {"Track labels", "Style"}, true, "Merge same-name labels", uiCommand(37),
     styleBool<&TrackLabelStyle::mergeSameName>, true, false},
    {"AvoidTrackLines", nullptr, false, {"Track labels", "Style"}, true, "Avoid track lines", uiCommand(46),
     styleBool<&TrackLabelStyle::avoidTrackLines>, false, true},
    {"RepairTracks", nullptr, false, {"Track labels", "Utility tracks"}, true, "Repair tracks", uiCommand(40),
     styleBool<&TrackLabelStyle::showRepairTracks>, true, false},
    {"DieselStands", nullptr, false, {"Track labels", "Utility tracks"}, true, "Diesel stands", uiCommand(41),
     styleBool<&TrackLabelStyle::showDieselStands>, true, false},
    {"CoalLoaders", nullptr, false, {"Track labels", "Utility tracks"}, true, "Coal loaders", uiCommand(42),
     styleBool<&TrackLabelStyle::showCoalLoaders>, true, false},
    {"Interchanges", nullptr, false, {"Track labels", "Utility tracks"}, true, "Interchanges", uiCommand(43),
     styleBool<&TrackLabelStyle::showInterchanges>, false, true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClickCase. Failures then print the row's name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class UiClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(UiClick, SendsItsRecordWithItsLocalChange) {
  const ClickCase& c = GetParam();
  MapUiHarness ui;
  ui.inGame = c.inGame;
  if (c.setup) c.setup(ui.window);
  // Set before the first frame, so the control is drawn with the known value and the click acts on
  // it.
  if (c.field) atomicStore(c.field(ui.window), c.before);
  ui.frame(2);
  if (c.inPopup) {
    // An empty path opens the settings popup alone; the submenus are then opened one at a time, so
    // that a failure can name the menu that did not show.
    ASSERT_TRUE(ui.openPath({}));
    for (const char* m : c.path) {
      // Looked up anew for each menu, because an inner menu is submitted only once the outer one
      // is open.
      const UiItemRecord* r = ui.shown(m);
      ASSERT_TRUE(r) << "menu not shown: " << m;
      // Resting the pointer on the entry opens its submenu, so no click is made on the way to the
      // control.
      ui.moveTo(MapUiHarness::centre(*r), 3);
    }
  }
  ASSERT_TRUE(ui.shown(c.label)) << "control not shown: " << c.label;
  // Discards whatever was queued while the menus opened, so the comparison below sees the click
  // alone.
  ui.drain();
  ASSERT_TRUE(ui.clickItem(c.label));
  // One more frame after the click gives a repeated or late record the chance to appear and fail
  // the comparison.
  ui.frame();
  // The whole queue is compared: no record, a second one or a different argument each fail the
  // test.
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{c.expected});
  if (c.field) EXPECT_EQ(c.field(ui.window).load(), c.after);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MapUi, UiClick, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiClickDetail, TerravueSwitchAsksForTheOppositeAndLeavesFlagsToTheHost) {
  MapUiHarness ui;
  withTerravue(ui.window);
  // All eight bits are set, so each switch is drawn ticked and each click must ask for off, the 0
  // in uiCommand(16, bit, 0).
  atomicStore(ui.window.terravueFlags, 0xFF);
  struct Row { const char* label; int bit; };
  // The label must match exactly, including the two leading spaces of "  Check Clearance".
  const Row rows[] = {{"Turntable Markers", 0},     {"Turntable Control", 1},
                      {"  Check Clearance", 2},     {"Road Crossing Markers", 3},
                      {"Passenger Stop Tracking", 4}, {"Industry Area Colors", 5},
                      {"Modded Spawn Points", 6},   {"Require Double Click", 7}};
  for (const Row& r : rows) {
    for (int again = 0; again < 2; ++again) {  // the same request until the host answers
      ASSERT_TRUE(ui.openPath({"Terravue", "Settings"})) << r.label;
      const UiItemRecord* item = ui.shown(r.label);
      ASSERT_TRUE(item) << r.label;
      EXPECT_TRUE(uiItemChecked(*item)) << r.label;
      ui.drain();
      ui.click(MapUiHarness::centre(*item));
      EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(16, r.bit, 0)}) << r.label;
      // Had the click changed the flags itself, bit 2 would leave 0xFB, and the second round would
      // find the switch unticked and ask for 1.
      EXPECT_EQ(ui.window.terravueFlags.load(), 0xFF);
    }
  }
}

TEST(UiClickDetail, ListEntriesWithTheSameTextAreSeparateItems) {
  MapUiHarness ui;
  withTerravue(ui.window);
  // Dear ImGui tells items apart by ID. An ID made from the text alone would be shared by both
  // twins, and likewise by both empty names.
  setList(ui.window.locoList, {"", "", "Twin", "Twin"});
  ASSERT_TRUE(ui.openPath({"Terravue", "Follow"}));
  std::vector<const UiItemRecord*> twins, empties;
  // "Player camera" serves as the anchor that limits the search to the items of the Follow menu.
  for (const UiItemRecord* r : ui.siblingsOf("Player camera")) {
    if (r->label == "Twin") twins.push_back(r);
    // Records without a label count only if they can be ticked, which keeps other unlabelled items
    // of the menu out.
    if (r->label.empty() && r->statusFlags & ImGuiItemStatusFlags_Checkable) empties.push_back(r);
  }
  ASSERT_EQ(twins.size(), 2u);
  ASSERT_EQ(empties.size(), 2u);
  // The points are taken while the menu is open. The second one is used after the menu has been
  // opened again, so the menu has to come up in the same place.
  const ImVec2 secondTwin = MapUiHarness::centre(*twins[1]);
  const ImVec2 secondEmpty = MapUiHarness::centre(*empties[1]);
  ui.drain();
  ui.click(secondTwin);
  // The second "Twin" is the fourth entry, index 3. A lookup by text would have reported 2.
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(5, 3)});
  ASSERT_TRUE(ui.openPath({"Terravue", "Follow"}));
  ui.click(secondEmpty);
  EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(5, 1)});
}

// Glyph quads of the text colour inside an item: four vertices per visible glyph.
int glyphsDrawnIn(const UiItemRecord& r) {
  // A window that is not found counts as zero glyphs, which the caller sees as a failed
  // comparison.
  ImGuiWindow* w = ImGui::FindWindowByName(r.window.c_str());
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  int vertices = 0;
  if (w)
    for (const ImDrawVert& v : w->DrawList->VtxBuffer)
      vertices += v.col == text && v.pos.x >= r.min.x && v.pos.x <= r.max.x && v.pos.y >= r.min.y &&
                  v.pos.y <= r.max.y;
  return vertices / 4;
}

// In Dear ImGui labels "##" hides the rest of the text, "###" also changes the ID, and "%" matters
// where text is used as a format. Names from the lists must come through all of this unchanged.
TEST(UiClickDetail, ListNamesAreShownAndReportedAsSent) {
  struct Entry {
    const char* name;
    // Spaces draw no quad: "100% Ore" has eight characters and seven glyphs. "Yard##2" counts all
    // seven, suffix included.
    int glyphs;  // visible characters
  };
  const Entry entries[] = {{"Yard##2", 7}, {"Yard", 4}, {"100% Ore", 7}, {"Mill###x", 8}, {"%s%n", 4}};
  for (bool terravue : {false, true}) {
    MapUiHarness ui;
    if (terravue) withTerravue(ui.window);
    setList(ui.window.locationList, {"Yard##2", "Yard", "100% Ore", "Mill###x", "%s%n"});
    setList(ui.window.locoList, {"Yard##2", "Yard", "100% Ore", "Mill###x", "%s%n"});
    // Without Terravue there is one list menu and the argument is ignored. With it, 0 opens the
    // locations and 1 the locos.
    auto open = [&](int menu) {
      if (!terravue) return ui.openPath({"Jump to Location"});
      return menu == 0 ? ui.openPath({"Terravue", "Jump to Location"}) : ui.openPath({"Terravue", "Follow"});
    };
    for (int m = 0; m < (terravue ? 2 : 1); ++m) {
      // The second menu is Follow, whose entries send 5; locations send 6 in either place.
      const int code = m == 1 ? 5 : 6;
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(std::string(entries[i].name) + (m == 1 ? " in Follow" : " in Jump to Location"));
        ASSERT_TRUE(open(m));
        const UiItemRecord* r = ui.shown(entries[i].name);
        ASSERT_TRUE(r);
        EXPECT_EQ(glyphsDrawnIn(*r), entries[i].glyphs);
        // The last argument of CalcTextSize turns off the cut at "##", so the item must be wide
        // enough for the full name.
        EXPECT_GE(r->max.x - r->min.x, ImGui::CalcTextSize(entries[i].name, nullptr, false).x);
        ui.drain();
        ui.click(MapUiHarness::centre(*r));
        EXPECT_EQ(ui.drain(), std::vector<InputEvent>{uiCommand(code, float(i))});
      }
    }
  }
}

TEST(UiClickDetail, FullQueueKeepsTheLocalChangeAndDropsTheCommand) {
  MapUiHarness ui;
  ASSERT_TRUE(ui.openPath({"Track labels", "Style"}));
  // Fills the queue to its capacity, so the record of the next click finds no room.
  for (int i = 0; i < kInputEventQueueCapacity; ++i) pushEvent(ui.window.events, uiCommand(1));
  ASSERT_TRUE(ui.clickItem("Leader lines"));
  // Nothing presets the switch here, so the check relies on it being on in a new window.
  EXPECT_FALSE(ui.window.trackLabelStyle.leaderLines.load());
  const std::vector<InputEvent> events = ui.drain();
  EXPECT_EQ(events.size(), static_cast<size_t>(kInputEventQueueCapacity));
  // All records are still the ones queued first, so the click neither replaced nor pushed out an
  // older one.
  for (const InputEvent& e : events) EXPECT_EQ(e, uiCommand(1));
}

TEST(UiClickDetail, ThemeClickLeavesTheTickToTheHost) {
  MapUiHarness ui;
  ASSERT_TRUE(ui.openPath({"Theme"}));
  ASSERT_TRUE(ui.clickItem("Night Mode"));
  // Night Mode sends index 2, but no host answers in this test, so the index stays at 0, Vantor
  // Dark.
  EXPECT_EQ(themeIndex.load(), 0);
  // Opened again so that the ticks are read from a menu drawn after the click.
  ASSERT_TRUE(ui.openPath({"Theme"}));
  EXPECT_TRUE(uiItemChecked(*ui.shown("Vantor Dark")));
  EXPECT_FALSE(uiItemChecked(*ui.shown("Night Mode")));
}

}  // namespace
