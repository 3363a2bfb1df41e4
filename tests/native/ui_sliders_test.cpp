// Every slider of the settings popup: its range, scale (linear or
// logarithmic), format, width and command, at both ends and the middle of its
// travel; it stores while dragging and sends once on release after an edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "overlay/overlay_state.h"
#include "support/ui_outline.h"
#include "ui/settings_rows.h"
#include "ui_fixture.h"

namespace {

// One row per slider of the settings popup, as the user meets it.
struct SliderCase {
  const char* name;
  bool inGame;
  std::vector<const char*> path;
  const char* label;
  float min, max;
  bool logarithmic;
  const char* format;
  float shown;  // the slider shows the stored field times this
  float width;
  FloatField field;
  int code;
  int tag;  // ≥ 0: A carries it and B the value
};

using PW = PopoutWindow;
using TLS = TrackLabelStyle;
const std::vector<const char*> kTerravue = {"Terravue", "Settings"};
const std::vector<const char*> kStyle = {"Track labels", "Style"};
const std::vector<const char*> kZoom = {"Track labels", "Zoom thresholds"};
const std::vector<const char*> kUtility = {"Track labels", "Utility tracks"};

const SliderCase kSliderCases[] = {
    {"OverlayWindow", true, {}, "Window##ov", 0.1f, 1.0f, false, "%.2f", 1, 100,
     overlayFloat<&OverlayState::overlayAlpha>, 13, -1},
    {"OverlayMap", true, {}, "Map Elements##ov", 0.0f, 1.0f, false, "%.2f", 1, 100,
     overlayFloat<&OverlayState::overlayMapAlpha>, 15, -1},
    {"OverlayBg", true, {}, "Map Background##ov", 0.0f, 1.0f, false, "%.2f", 1, 100,
     overlayFloat<&OverlayState::overlayBgAlpha>, 22, -1},
    {"Flare", false, kTerravue, "Flare##tv", 0.1f, 1.0f, false, "%.2f", 1, 110,
     windowFloat<&PW::terravueFlareScale>, 17, 0},
    {"Junction", false, kTerravue, "Junction##tv", 0.5f, 1.0f, false, "%.2f", 1, 110,
     windowFloat<&PW::terravueJunctionScale>, 17, 1},
    {"TrackWidth", false, kTerravue, "Track Width##tv", 0.5f, 2.0f, false, "%.2f", 1, 110,
     windowFloat<&PW::terravueTrackWidthScale>, 17, 2},
    {"Crossing", false, kTerravue, "Crossing##tv", 0.1f, 1.0f, false, "%.2f", 1, 110,
     windowFloat<&PW::terravueCrossingScale>, 17, 3},
    {"Cull", false, {"Icons"}, "Cull threshold##icons", 30, 100, false, "%.0f%%", 100, 100,
     windowFloat<&PW::cullThreshold>, 24, -1},
    {"Boost", false, {"Icons"}, "Loco icon boost##icons", 1, 3, false, "%.1fx", 1, 100,
     windowFloat<&PW::locoIconBoost>, 26, -1},
    {"EotdDot", false, {"Icons"}, "EOTD dot size##icons", 1, 10, false, "%.1f", 1, 100,
     windowFloat<&PW::eotdDotSize>, 29, -1},
    {"FontMax", false, kStyle, "Font size (max)##tl", 8, 32, false, "%.0f px", 1, 110,
     styleFloat<&TLS::fontSizeMax>, 31, -1},
    // the upper end is the stored maximum, 14 by default
    {"FontMin", false, kStyle, "Font size (min)##tl", 4, 14, false, "%.0f px", 1, 110,
     styleFloat<&TLS::fontSizeMin>, 47, -1},
    {"LineWeight", false, kStyle, "Line weight##tl", 1, 4, false, "%.1f px", 1, 110,
     styleFloat<&TLS::lineWeight>, 32, -1},
    {"MergeBeyond", false, kZoom, "Merge beyond##tl", 50, 8000, true, "%.0f", 1, 110,
     styleFloat<&TLS::mergeBeyond>, 38, -1},
    {"HideBeyond", false, kZoom, "Hide beyond##tl", 200, 8000, true, "%.0f", 1, 110,
     styleFloat<&TLS::hideBeyond>, 33, -1},
    {"IndustryBeyond", false, kZoom, "Industry beyond##tl", 200, 8000, false, "%.0f", 1, 110,
     styleFloat<&TLS::industryBeyond>, 39, -1},
    {"HideAllBeyond", false, kZoom, "Hide all beyond##tl", 200, 8000, false, "%.0f", 1, 110,
     styleFloat<&TLS::hideAllBeyond>, 45, -1},
    {"UtilityHideBeyond", false, kUtility, "Hide beyond##tu", 50, 8000, false, "%.0f", 1, 110,
     styleFloat<&TLS::utilityHideBeyond>, 44, -1},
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
  // What the slider shows, as the outline of its window reads it.
  std::string shownText(const SliderCase& c) {
    const UiItemRecord* r = shown(c.label);
    if (!r) return "(not shown)";
    const std::string outline = uiOutline(ImGui::FindWindowByName(r->window.c_str()));
    const std::string visible = std::string(c.label).substr(0, std::string(c.label).find("##"));
    const std::string row = "slider " + visible + " [";
    const size_t at = outline.find(row);
    if (at == std::string::npos) return "(no row " + row + "...] in\n" + outline + ")";
    const size_t from = at + row.size();
    return outline.substr(from, outline.find("]", from) - from);
  }
};

InputEvent expectedFor(const SliderCase& c, float stored) {
  return c.tag >= 0 ? uiCommand(c.code, static_cast<float>(c.tag), stored) : uiCommand(c.code, stored);
}

int decimalsOf(const char* format) {
  const char* dot = std::strchr(format, '.');
  return dot ? std::atoi(dot + 1) : 6;
}

// The value a slider takes at fraction t of its travel, kept at the precision
// its format shows.
float valueAt(const SliderCase& c, double t) {
  const double v = t <= 0 ? c.min
                   : t >= 1 ? c.max
                   : c.logarithmic ? c.min * std::pow(double(c.max) / c.min, t)
                                   : c.min + (double(c.max) - c.min) * t;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimalsOf(c.format), v);
  return std::strtof(text, nullptr);
}

std::string formatted(const char* format, float v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

class UiSlider : public ::testing::TestWithParam<SliderCase> {};

// Each end and the middle of the travel, each reached by a drag that starts
// elsewhere: the field follows the drag live, nothing is sent before the
// release, and the release sends one command with the stored value.
TEST_P(UiSlider, EndsAndMiddleOfItsTravel) {
  const SliderCase& c = GetParam();
  SliderHarness ui(c);
  const UiItemRecord* r = ui.open(c);
  ASSERT_TRUE(r) << c.label;
  const UiItemRecord rect = *r;
  EXPECT_FLOAT_EQ(rect.max.x - rect.min.x, c.width);
  struct Stop {
    float from, to;
  };
  // where the pointer lands, as a fraction of the travel between the grab's
  // centres at both ends
  const float grab = ImGui::GetStyle().GrabMinSize;
  auto landed = [&](float fraction) {
    return (double(ui.at(rect, fraction).x) - (rect.min.x + 2 + grab / 2)) /
           ((rect.max.x - rect.min.x) - 4 - grab);
  };
  // past the ends, but still on the slider's frame
  for (const Stop s : {Stop{0.7f, -0.04f}, Stop{0.1f, 0.5f}, Stop{0.3f, 1.04f}}) {
    const double t = landed(s.to);
    const float shownValue = valueAt(c, t);
    const float stored = shownValue / c.shown;
    SCOPED_TRACE(::testing::Message() << c.label << " at " << t << ": " << shownValue);

    ui.drain();
    ui.moveTo(ui.at(rect, s.from));
    ui.button(0, true);
    const float step = std::pow(10.0f, -static_cast<float>(decimalsOf(c.format))) / c.shown;
    EXPECT_NEAR(c.field(ui.window).load(), valueAt(c, landed(s.from)) / c.shown, step)
        << "the map follows the drag live";
    for (int f = 0; f < 4; ++f) ui.moveTo(ui.at(rect, s.to));
    EXPECT_EQ(c.field(ui.window).load(), stored);
    EXPECT_TRUE(ui.drain().empty()) << "nothing is sent before the release";
    ui.button(0, false);
    ui.frame();
    EXPECT_EQ(ui.drain(), std::vector<InputEvent>{expectedFor(c, stored)});
    EXPECT_EQ(c.field(ui.window).load(), stored);
    EXPECT_EQ(ui.shownText(c), formatted(c.format, shownValue));
    EXPECT_TRUE(ui.shown(c.label)) << "a drag leaves the menus open";
  }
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
