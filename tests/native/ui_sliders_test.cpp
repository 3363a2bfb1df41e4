// Sliders store while dragging and send one command with the stored value on
// release after an edit; none for a click that changes nothing.
#include <gtest/gtest.h>

#include "overlay/overlay_state.h"
#include "ui/settings_rows.h"
#include "ui_fixture.h"

namespace {

struct SliderCase {
  const char* name;
  bool inGame;
  std::vector<const char*> path;
  const char* label;
  int code;
  int tag;  // ≥ 0: A carries it and B the value
  FloatField field;
  float min, max;
  float shown;  // slider value = field × shown
};

using PW = PopoutWindow;
using TLS = TrackLabelStyle;
const std::vector<const char*> kTerravue = {"Terravue", "Settings"};
const std::vector<const char*> kStyle = {"Track labels", "Style"};
const std::vector<const char*> kZoom = {"Track labels", "Zoom thresholds"};

const SliderCase kSliderCases[] = {
    {"OverlayWindow", true, {}, "Window##ov", 13, -1, overlayFloat<&OverlayState::overlayAlpha>, 0.1f, 1.0f, 1},
    {"OverlayMap", true, {}, "Map Elements##ov", 15, -1, overlayFloat<&OverlayState::overlayMapAlpha>, 0.0f, 1.0f, 1},
    {"OverlayBg", true, {}, "Map Background##ov", 22, -1, overlayFloat<&OverlayState::overlayBgAlpha>, 0.0f, 1.0f, 1},
    {"Flare", false, kTerravue, "Flare##tv", 17, 0, windowFloat<&PW::terravueFlareScale>, 0.1f, 1.0f, 1},
    {"Junction", false, kTerravue, "Junction##tv", 17, 1, windowFloat<&PW::terravueJunctionScale>, 0.5f, 1.0f, 1},
    {"TrackWidth", false, kTerravue, "Track Width##tv", 17, 2, windowFloat<&PW::terravueTrackWidthScale>, 0.5f, 2.0f, 1},
    {"Crossing", false, kTerravue, "Crossing##tv", 17, 3, windowFloat<&PW::terravueCrossingScale>, 0.1f, 1.0f, 1},
    {"Cull", false, {"Icons"}, "Cull threshold##icons", 24, -1, windowFloat<&PW::cullThreshold>, 30, 100, 100},
    {"Boost", false, {"Icons"}, "Loco icon boost##icons", 26, -1, windowFloat<&PW::locoIconBoost>, 1, 3, 1},
    {"EotdDot", false, {"Icons"}, "EOTD dot size##icons", 29, -1, windowFloat<&PW::eotdDotSize>, 1, 10, 1},
    {"FontMax", false, kStyle, "Font size (max)##tl", 31, -1, styleFloat<&TLS::fontSizeMax>, 8, 32, 1},
    {"FontMin", false, kStyle, "Font size (min)##tl", 47, -1, styleFloat<&TLS::fontSizeMin>, 4, 14, 1},
    {"LineWeight", false, kStyle, "Line weight##tl", 32, -1, styleFloat<&TLS::lineWeight>, 1, 4, 1},
    {"MergeBeyond", false, kZoom, "Merge beyond##tl", 38, -1, styleFloat<&TLS::mergeBeyond>, 50, 8000, 1},
    {"HideBeyond", false, kZoom, "Hide beyond##tl", 33, -1, styleFloat<&TLS::hideBeyond>, 200, 8000, 1},
    {"IndustryBeyond", false, kZoom, "Industry beyond##tl", 39, -1, styleFloat<&TLS::industryBeyond>, 200, 8000, 1},
    {"HideAllBeyond", false, kZoom, "Hide all beyond##tl", 45, -1, styleFloat<&TLS::hideAllBeyond>, 200, 8000, 1},
    {"UtilityHideBeyond", false, {"Track labels", "Utility tracks"}, "Hide beyond##tu", 44, -1,
     styleFloat<&TLS::utilityHideBeyond>, 50, 8000, 1},
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

struct SliderHarness : MapUiHarness {
  explicit SliderHarness(const SliderCase& c) {
    inGame = c.inGame;
    atomicStore(window.terravueInstalled, true);
    atomicStore(window.terravueCapB, true);
  }
  ~SliderHarness() {  // the overlay alphas are process-wide
    atomicStore(overlayState.overlayAlpha, 1.0f);
    atomicStore(overlayState.overlayMapAlpha, 1.0f);
    atomicStore(overlayState.overlayBgAlpha, 1.0f);
  }
  const UiItemRecord* open(const SliderCase& c) {
    frame(2);
    if (!openPath({})) return nullptr;
    for (const char* m : c.path) {
      const UiItemRecord* r = shown(m);
      if (!r) return nullptr;
      moveTo(centre(*r), 3);
    }
    return shown(c.label);
  }
  ImVec2 at(const UiItemRecord& r, float t) { return ImVec2(sliderX(r, t), centre(r).y); }
  // Presses at `from`, moves through the fractions in `stops`, releases at
  // the last; returns the events of the release frame and those before.
  std::vector<InputEvent> gesture(const SliderCase& c, std::initializer_list<float> stops) {
    const UiItemRecord* r = shown(c.label);
    EXPECT_TRUE(r);
    if (!r) return {};
    const UiItemRecord rect = *r;
    drain();
    auto it = stops.begin();
    moveTo(at(rect, *it));
    button(0, true);
    for (++it; it != stops.end(); ++it)
      for (int f = 0; f < 4; ++f) moveTo(at(rect, *it));
    button(0, false);
    frame();
    return drain();
  }
};

InputEvent expectedFor(const SliderCase& c, float stored) {
  return c.tag >= 0 ? uiCommand(c.code, static_cast<float>(c.tag), stored) : uiCommand(c.code, stored);
}

class UiSlider : public ::testing::TestWithParam<SliderCase> {};

TEST_P(UiSlider, ADragOverManyFramesSendsOneCommandWithTheStoredValue) {
  const SliderCase& c = GetParam();
  SliderHarness ui(c);
  ASSERT_TRUE(ui.open(c)) << c.label;
  const float before = c.field(ui.window).load();
  const std::vector<InputEvent> events = ui.gesture(c, {0.2f, 0.4f, 0.6f, 0.9f});
  const float stored = c.field(ui.window).load();
  EXPECT_NE(stored, before);
  EXPECT_GE(stored * c.shown, c.min);
  EXPECT_LE(stored * c.shown, c.max);
  EXPECT_EQ(events, std::vector<InputEvent>{expectedFor(c, stored)});
  EXPECT_TRUE(ui.shown(c.label)) << "a drag leaves the menus open";
}

TEST_P(UiSlider, DraggingAwayAndBackStillSendsOne) {
  const SliderCase& c = GetParam();
  SliderHarness ui(c);
  ASSERT_TRUE(ui.open(c));
  const std::vector<InputEvent> events = ui.gesture(c, {0.5f, 0.95f, 0.5f});
  EXPECT_EQ(events, std::vector<InputEvent>{expectedFor(c, c.field(ui.window).load())});
}

TEST_P(UiSlider, StoresWhileDragging) {
  const SliderCase& c = GetParam();
  SliderHarness ui(c);
  const UiItemRecord* r = ui.open(c);
  ASSERT_TRUE(r);
  const UiItemRecord rect = *r;
  const float before = c.field(ui.window).load();
  ui.drain();
  ui.moveTo(ui.at(rect, 0.1f));
  ui.button(0, true);
  ui.moveTo(ui.at(rect, 0.9f));
  EXPECT_NE(c.field(ui.window).load(), before) << "the map follows the drag live";
  EXPECT_TRUE(ui.drain().empty()) << "nothing is sent before the release";
  ui.button(0, false);
  EXPECT_EQ(ui.drain().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MapUi, UiSlider, ::testing::ValuesIn(kSliderCases),
                         [](const auto& info) { return std::string(info.param.name); });

const SliderCase& caseNamed(const char* name) {
  for (const SliderCase& c : kSliderCases)
    if (std::string(c.name) == name) return c;
  return kSliderCases[0];
}

TEST(UiSliderDetail, AClickThatChangesNothingSendsNothing) {
  const SliderCase& c = caseNamed("FontMax");  // 14 in 8..32, whole pixels
  SliderHarness ui(c);
  ASSERT_TRUE(ui.open(c));
  const std::vector<InputEvent> events = ui.gesture(c, {(14.0f - 8.0f) / 24.0f});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ui.window.trackLabelStyle.fontSizeMax.load(), 14.0f);
}

TEST(UiSliderDetail, CullThresholdStoresTheFraction) {
  const SliderCase& c = caseNamed("Cull");
  SliderHarness ui(c);
  ASSERT_TRUE(ui.open(c));
  const std::vector<InputEvent> events = ui.gesture(c, {0.9f, (55.0f - 30.0f) / 70.0f});
  EXPECT_FLOAT_EQ(ui.window.cullThreshold.load(), 0.55f);
  EXPECT_EQ(events, std::vector<InputEvent>{uiCommand(24, ui.window.cullThreshold.load())});
}

TEST(UiSliderDetail, MinimumFontRangeEndsAtTheMaximum) {
  const SliderCase& maxCase = caseNamed("FontMax");
  const SliderCase& minCase = caseNamed("FontMin");
  SliderHarness ui(maxCase);
  atomicStore(ui.window.trackLabelStyle.fontSizeMin, 12.0f);
  ASSERT_TRUE(ui.open(maxCase));
  // maximum down to 10: below the stored minimum, which stays as it is
  std::vector<InputEvent> events = ui.gesture(maxCase, {0.5f, (10.0f - 8.0f) / 24.0f});
  EXPECT_EQ(events, std::vector<InputEvent>{uiCommand(31, 10.0f)});
  EXPECT_EQ(ui.window.trackLabelStyle.fontSizeMin.load(), 12.0f);
  // the minimum slider now ends at 10
  events = ui.gesture(minCase, {0.5f, 1.0f});
  EXPECT_EQ(ui.window.trackLabelStyle.fontSizeMin.load(), 10.0f);
  EXPECT_EQ(events, std::vector<InputEvent>{uiCommand(47, 10.0f)});
}

TEST(UiSliderDetail, MinimumFontRangeFollowsTheMaximumInTheSameFrame) {
  const SliderCase& maxCase = caseNamed("FontMax");
  SliderHarness ui(maxCase);
  ASSERT_TRUE(ui.open(maxCase));  // maximum 14, minimum 8: minimum range 4..14
  const UiItemRecord maxRect = *ui.shown("Font size (max)##tl");
  const UiItemRecord minRect = *ui.shown("Font size (min)##tl");
  EXPECT_NEAR(MapUiHarness::grabCentreX(minRect), MapUiHarness::sliderX(minRect, 0.4f), 1.5f);
  // one frame: the press moves the maximum to 32, and the minimum slider
  // below it is drawn over 4..32 in that very frame
  ui.moveTo(ui.at(maxRect, 1.0f));
  ui.button(0, true);
  ASSERT_EQ(ui.window.trackLabelStyle.fontSizeMax.load(), 32.0f);
  EXPECT_NEAR(MapUiHarness::grabCentreX(minRect), MapUiHarness::sliderX(minRect, 4.0f / 28.0f), 1.5f);
  EXPECT_EQ(ui.window.trackLabelStyle.fontSizeMin.load(), 8.0f);
  ui.button(0, false);
}

}  // namespace

namespace {

TEST(UiSliderDetail, MinimumFontRangeSurvivesANonFiniteMaximumFromTheHost) {
  const SliderCase& minCase = caseNamed("FontMin");
  for (float bad : {INFINITY, NAN}) {
    SliderHarness ui(minCase);  // its destructor checks that no UI-library assertion failed
    atomicStore(ui.window.trackLabelStyle.fontSizeMax, bad);
    ASSERT_TRUE(ui.open(minCase));
    const std::vector<InputEvent> events = ui.gesture(minCase, {0.5f, 0.9f});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::isfinite(events[0].y));
    EXPECT_GE(events[0].y, 4.0f);
    EXPECT_LE(events[0].y, 32.0f);
  }
}

}  // namespace
