// Host numbers that are NaN, infinite or huge, each drawn in a real frame.
// This binary is built with float-cast-overflow checks fatal: a value that
// reaches one of the UI library's float-to-int conversions ends the run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/host_numbers.h"
#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "labels/track_label_data.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_window.h"
#include "render/track_label_draw.h"
#include "support/headless_ui.h"
#include "theme/theme.h"
#include "theme/theme_state.h"
#include "ui_fixture.h"

namespace {

// Puts NaN, infinite and oversized floats into the window record, the label arrays, the theme
// palette and the overlay input, then builds headless frames from what was stored. HostileFrame
// extends the map harness with label storage, a walk through the menus and a vertex count, and
// OverlayFrame plays the same part for the overlay window. Test cases build a fresh one of these,
// so a bad value does not carry over into the next case. Some tests compare what was kept or
// drawn, while others mainly need the frame to finish. The theme is global, so the palette test
// saves and restores it.
const float kNaN = NAN;
const float kInf = INFINITY;

// Draws the interface with every menu that shows a host number opened in
// turn, and the labels, frame by frame.
struct HostileFrame : MapUiHarness {
  void labelsFrame() {
    ImGui::NewFrame();
    drawMapUi(window, origin, width, height, reserveCorner, inGame, palette, alpha, 1.0f);
    // The foreground list can only be asked for between NewFrame and Render, and it lies above the
    // windows drawn before it.
    DrawTrackLabels(window, ImGui::GetForegroundDrawList(), origin, ImVec2(width, height));
    ImGui::Render();
  }
  void everyMenu() {
    atomicStore(window.terravueInstalled, true);
    atomicStore(window.terravueCapA, true);
    atomicStore(window.terravueCapB, true);
    // EXPECT rather than ASSERT: a menu that fails to open is reported and the walk still goes on
    // to the others.
    EXPECT_TRUE(openPath({"Icons"}));
    labelsFrame();
    EXPECT_TRUE(openPath({"Terravue", "Settings"}));
    labelsFrame();
    EXPECT_TRUE(openPath({"Track labels", "Style"}));
    labelsFrame();
    EXPECT_TRUE(openPath({"Track labels", "Zoom thresholds"}));
    labelsFrame();
    EXPECT_TRUE(openPath({"Track labels", "Utility tracks"}));
    labelsFrame();
    moveTo(ImVec2(width - 50, height - 50), 2);  // the compass and its tooltip
  }
  // Stores one label set; every array holds `count` entries.
  void storeLabels(const char16_t* names, std::vector<float> x, std::vector<float> y,
                   std::vector<float> angle, std::vector<float> scale,
                   std::vector<float> px = {}, std::vector<float> py = {},
                   std::vector<int32_t> first = {}, std::vector<int32_t> count = {}) {
    // The length comes from x alone, so y, angle and scale need at least as many entries. Without
    // first and count each label gets an empty run, and px and py may then stay empty.
    const size_t n = x.size();
    if (first.empty()) first.assign(n, 0);
    if (count.empty()) count.assign(n, 0);
    // Holds raw pointers into the by-value parameters, which live until this method returns, so
    // parsing has to happen here.
    const TrackLabelInput in{names,        x.data(),     y.data(),     px.data(),
                             py.data(),    first.data(), count.data(), angle.data(),
                             scale.data(), static_cast<int32_t>(n)};
    storeTrackLabels(window, parseTrackLabels(in));
  }
  std::vector<std::string> storedNames() {
    // The names are copied out under the lock, so callers compare them without holding it. With no
    // label set stored the result is empty.
    std::lock_guard<std::mutex> lock(window.trackLabelsMutex);
    std::vector<std::string> out;
    if (window.trackLabels)
      for (const TrackLabel& l : window.trackLabels->labels) out.emplace_back(l.name);
    return out;
  }
  // Vertices that the labels added to the foreground list in one frame.
  int labelVertices() {
    // Draws the labels without the map interface, so the growth of the list's vertex buffer
    // belongs to the labels alone; 0 means that nothing was drawn.
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const int before = list->VtxBuffer.Size;
    DrawTrackLabels(window, list, origin, ImVec2(width, height));
    const int added = list->VtxBuffer.Size - before;
    ImGui::Render();
    return added;
  }
};

// The settings popup shows these fields in sliders; the host may set any float.
TEST(HostNumbers, RecordFieldsShownInSlidersAreDrawnWhateverTheHostStored) {
  // 1e30 is finite, so a check for finiteness alone would let it pass, yet it lies far outside the
  // range of an int.
  for (float v : {kNaN, kInf, -kInf, 1e30f, -1e30f}) {
    HostileFrame ui;
    atomicStore(ui.window.terravueFlareScale, v);
    atomicStore(ui.window.terravueJunctionScale, v);
    atomicStore(ui.window.terravueTrackWidthScale, v);
    atomicStore(ui.window.terravueCrossingScale, v);
    atomicStore(ui.window.cullThreshold, v);
    atomicStore(ui.window.locoIconBoost, v);
    atomicStore(ui.window.eotdDotSize, v);
    TrackLabelStyle& s = ui.window.trackLabelStyle;
    // Pointers to the atomics let one loop store the same value in all the style's float fields
    // listed here.
    for (std::atomic<float>* f : {&s.fontSizeMax, &s.lineWeight, &s.hideBeyond, &s.mergeBeyond,
                                  &s.industryBeyond, &s.utilityHideBeyond, &s.hideAllBeyond,
                                  &s.fontSizeMin})
      atomicStore(*f, v);
    atomicStore(ui.window.mapRotation, v);
    ui.everyMenu();
  }
}

struct LabelCase {
  const char* what;
  float x, y, angle, scale;
};

TEST(HostNumbers, LabelsWithUnusablePositionsAnglesOrScalesAreSkipped) {
  // Each row spoils one field and leaves the others usable. The limits are 1e4 either way for a
  // position, 1e6 either way for an angle, and 0 to 64 for a scale. nextafter gives the first
  // float outside: for 1e4 that is about 10000.001.
  const LabelCase cases[] = {
      {"x NaN", kNaN, 0.5f, 0.0f, 1.0f},         {"x infinite", kInf, 0.5f, 0.0f, 1.0f},
      {"x huge", 1e30f, 0.5f, 0.0f, 1.0f},       {"y huge", 0.5f, -1e30f, 0.0f, 1.0f},
      {"y NaN", 0.5f, kNaN, 0.0f, 1.0f},         {"x beyond the limit", 1.5e4f, 0.5f, 0.0f, 1.0f},
      {"angle NaN", 0.5f, 0.5f, kNaN, 1.0f},     {"angle infinite", 0.5f, 0.5f, -kInf, 1.0f},
      {"angle huge", 0.5f, 0.5f, 1e30f, 1.0f},   {"scale NaN", 0.5f, 0.5f, 0.0f, kNaN},
      {"scale infinite", 0.5f, 0.5f, 0.0f, kInf}, {"scale huge", 0.5f, 0.5f, 0.0f, 1e30f},
      {"scale negative", 0.5f, 0.5f, 0.0f, -1.0f},
      // one float past each limit
      {"x just beyond the limit", std::nextafter(1e4f, kInf), 0.5f, 0.0f, 1.0f},
      {"y just beyond the limit", 0.5f, -std::nextafter(1e4f, kInf), 0.0f, 1.0f},
      {"angle just beyond the limit", 0.5f, 0.5f, std::nextafter(1e6f, kInf), 1.0f},
      {"scale just beyond the limit", 0.5f, 0.5f, 0.0f, std::nextafter(64.0f, kInf)},
      {"scale just below 0", 0.5f, 0.5f, 0.0f, -1e-30f},
  };
  for (const LabelCase& c : cases) {
    // The stored names must not depend on this setting; it is varied because drawing uses the
    // angle only for text turned along the track.
    for (bool parallel : {false, true}) {
      HostileFrame ui;
      atomicStore(ui.window.trackLabelStyle.parallelToTrack, parallel);
      // The bad label sits between two good ones, so a parser that dropped its name but not its
      // numbers, or stopped at it, would be noticed.
      ui.storeLabels(u"Good\nBad\nAlso good", {0.25f, c.x, 0.75f}, {0.5f, c.y, 0.5f},
                     {10.0f, c.angle, 0.0f}, {1.0f, c.scale, 2.0f});
      EXPECT_EQ(ui.storedNames(), (std::vector<std::string>{"Good", "Also good"})) << c.what;
      ui.labelsFrame();
    }
  }
  // at every limit: kept and drawn
  HostileFrame ui;
  // The limits themselves are allowed: x of -1e4, y of 1e4 with an angle of -1e6, and a scale of
  // 64. A scale of 0 also keeps its label, although its text then has no size.
  ui.storeLabels(u"Far\nTurned\nLarge\nNone", {-1e4f, 0.5f, 0.5f, 0.5f}, {0.5f, 1e4f, 0.5f, 0.5f},
                 {0.0f, -1e6f, 0.0f, 0.0f}, {1.0f, 1.0f, 64.0f, 0.0f});
  EXPECT_EQ(ui.storedNames(), (std::vector<std::string>{"Far", "Turned", "Large", "None"}));
  atomicStore(ui.window.trackLabelStyle.parallelToTrack, true);
  EXPECT_GT(ui.labelVertices(), 0);
}

TEST(HostNumbers, LabelsWithAnUnusablePointAreSkipped) {
  // the runs of A, B and C are points 0 and 1, 2 and 3, and 4: a bad point
  // at either end of a run, beside the next run or the previous one
  const struct {
    int at;
    std::vector<std::string> kept;
  } cases[] = {{0, {"B", "C"}}, {1, {"B", "C"}}, {2, {"A", "C"}}, {3, {"A", "C"}}, {4, {"A", "B"}}};
  // 2e4 is finite and would fit an int, so only a range check can reject it.
  for (float bad : {kNaN, kInf, -1e30f, 2e4f}) {
    for (const auto& c : cases) {
      HostileFrame ui;
      // Makes the layout read the points as well, not just the leader lines.
      atomicStore(ui.window.trackLabelStyle.avoidTrackLines, true);
      std::vector<float> px{0.1f, 0.2f, 0.5f, 0.55f, 0.9f};
      // Only the x of one point is spoiled. With index 2, the run of B (first 2, count 2) holds
      // it, so B goes, while A (points 0 and 1) and C (point 4) stay.
      px[static_cast<size_t>(c.at)] = bad;
      ui.storeLabels(u"A\nB\nC", {0.2f, 0.5f, 0.8f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, px,
                     {0.1f, 0.2f, 0.6f, 0.4f, 0.9f}, {0, 2, 4}, {2, 2, 1});
      EXPECT_EQ(ui.storedNames(), c.kept) << bad << " at point " << c.at;
      ui.labelsFrame();
    }
  }
}

TEST(HostNumbers, UnusableFontSizeOrLineWeightDrawsNoLabelsOrNoLeaderLines) {
  struct Case {
    float fontSizeMax, lineWeight;
    bool text, lines;
  } cases[] = {
      {14.0f, 1.5f, true, true},     {kNaN, 1.5f, false, false},    {kInf, 1.5f, false, false},
      {1e30f, 1.5f, false, false},   {-14.0f, 1.5f, false, false},  {1024.0f, 64.0f, true, true},
      {14.0f, kNaN, true, false},    {14.0f, -kInf, true, false},   {14.0f, 1e30f, true, false},
      {14.0f, -1.0f, true, false},
      // just past each end of the ranges drawn
      {std::nextafter(1024.0f, kInf), 1.5f, false, false}, {-0.5f, 1.5f, false, false},
      {14.0f, std::nextafter(64.0f, kInf), true, false},   {14.0f, -0.5f, true, false},
      {0.0f, 1.5f, false, true},                            {14.0f, 0.0f, true, true},
  };
  for (const Case& c : cases) {
    HostileFrame ui;
    // The point lies 0.4 of the map away on both axes, because leader lines shorter than ten
    // pixels are not drawn.
    ui.storeLabels(u"Mill", {0.5f}, {0.5f}, {0.0f}, {1.0f}, {0.9f}, {0.9f}, {0}, {1});
    atomicStore(ui.window.trackLabelStyle.fontSizeMax, c.fontSizeMax);
    atomicStore(ui.window.trackLabelStyle.lineWeight, c.lineWeight);
    atomicStore(ui.window.trackLabelStyle.leaderLines, false);
    // Measured with leader lines off, then on, so the difference is the lines' own vertices. At
    // font size 0 the first count is 0 and the second is not: lines without text. With a NaN line
    // weight both counts are equal: text without lines.
    const int textOnly = ui.labelVertices();
    atomicStore(ui.window.trackLabelStyle.leaderLines, true);
    const int withLines = ui.labelVertices();
    EXPECT_EQ(textOnly > 0, c.text) << c.fontSizeMax << " " << c.lineWeight;
    EXPECT_EQ(withLines > textOnly, c.lines) << c.fontSizeMax << " " << c.lineWeight;
  }
}

// A palette of a theme index the host made up, kept apart from other tests.
struct PaletteRestore {
  // Copied on construction, so the object must exist before the first theme is set.
  ThemePalette saved = themePalette;
  int index = themeIndex.load();
  // Runs on an early return from a failed ASSERT too, so later tests still get their theme back.
  ~PaletteRestore() { setTheme(&saved, index); }
};

TEST(HostNumbers, PaletteChannelsAreZeroWhenNotFiniteAndClampedToOne) {
  struct Case {
    // Infinity becomes 0, not 1: the test for finite values comes before the clamp, which turns
    // 1e30 into 1 and -0.5 into 0. Since -0.0 equals 0.0, that row does not check the sign.
    float sent, stored;
  } cases[] = {{kNaN, 0.0f}, {kInf, 0.0f},  {-kInf, 0.0f}, {1e30f, 1.0f},  {2.0f, 1.0f},
               {-0.5f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {-0.0f, 0.0f}};
  PaletteRestore restore;
  for (const Case& c : cases) {
    for (int slot = 0; slot < kThemeSlotCount; ++slot) {
      HostileFrame ui;
      ThemePalette p = kDefaultThemePalette;
      // Treats the palette as one run of floats, which relies on windowBg being the first slot and
      // on four floats a slot: slot 2 is channels 8 to 11.
      float* channels = &p.windowBg.r;
      for (int k = 0; k < 4; ++k) channels[slot * 4 + k] = c.sent;
      KXPOPOUT_SetTheme(reinterpret_cast<const KXP_ThemePalette*>(&p), 3);
      uint32_t applied = 0;
      ApplyCurrentTheme(applied);  // into this frame's style, as a new view does
      ui.palette = FetchTheme(applied);
      const ThemeColor& got = themeSlot(ui.palette, slot);
      EXPECT_EQ(got.r, c.stored) << c.sent << " in slot " << slot;
      EXPECT_EQ(got.a, c.stored) << c.sent << " in slot " << slot;
      ASSERT_TRUE(ui.openPath({"Theme"}));
      ui.moveTo(ImVec2(ui.width - 50, ui.height - 50), 2);  // hovers the compass: its tooltip
    }
  }
}

// The overlay's input from the host, fed to a frame of the overlay window.
struct OverlayFrame {
  OverlayState s;
  ImGuiContext* ctx = makeHeadlessUiContext();
  int texture = 0;
  // The count is global and keeps growing, so the destructor compares it with this starting value.
  int asserts = uiAssertFailures();
  OverlayFrame() {
    s.overlayVisible = true;
    // Points into this object itself, so an OverlayFrame must not be copied or moved.
    s.overlayMapTexture = &texture;
  }
  ~OverlayFrame() {
    EXPECT_EQ(uiAssertFailures(), asserts);
    ImGui::DestroyContext(ctx);
    // The registry outlives this object, so its record is taken out here.
    registryErase(s.overlayWindowId.load());
  }
  static ImTextureID view(void*) { return reinterpret_cast<ImTextureID>(intptr_t{0x1234}); }
  // As the overlay frame does: drawn only with a display size above 0.
  bool frame() {
    const float w = s.overlayDisplayWidth.load(), h = s.overlayDisplayHeight.load();
    // Written as a negated "greater than" so that NaN, which fails every comparison, also means no
    // frame; "w <= 0" would let it through.
    if (!(w > 0.0f && h > 0.0f)) return false;
    // Must come before NewFrame, which is where the UI library takes in its input.
    feedOverlayInput(s, w, h);
    ImGui::NewFrame();
    const WindowRef record = registryFind(overlayWindowHandle(s));
    drawOverlayWindow(s, record.get(), kDefaultThemePalette, view, 1.0f);
    ImGui::Render();
    // the renderer turns every clip rectangle into integer pixels
    const ImDrawData* data = ImGui::GetDrawData();
    // 2.0e9 is a little under the largest 32-bit int, 2147483647, so an edge within it can be
    // converted.
    for (int l = 0; l < data->CmdListsCount; ++l)
      for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
        for (float edge : {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w})
          EXPECT_TRUE(finiteWithin(edge, 2.0e9f)) << edge;
    return true;
  }
};

TEST(HostNumbers, OverlayMouseThatIsNoPositionMeansNoMouse) {
  for (float v : {kNaN, kInf, -kInf, 1e30f, -1e30f}) {
    // One axis is bad and the other ordinary, so a single bad coordinate must be enough to drop
    // the mouse.
    for (int axis = 0; axis < 2; ++axis) {
      OverlayFrame o;
      setOverlayInput(o.s, 1280, 800, axis == 0 ? v : 300.0f, axis == 1 ? v : 200.0f, 1, 1, 120);
      // Several frames, because the UI library decides what the mouse hovers from windows of the
      // frame before; one frame could miss a capture.
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(o.frame());
      // The library's own test only refuses positions far below zero or NaN, so for +infinity and
      // 1e30 this holds only if the input was filtered first.
      EXPECT_FALSE(ImGui::IsMousePosValid()) << v;
      EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse) << v;
      EXPECT_EQ(queuedEventCount(o.s.overlayEvents), 0) << "no map events without a mouse";
    }
  }
  OverlayFrame o;  // an ordinary position is still one
  setOverlayInput(o.s, 1280, 800, 300.0f, 200.0f, 0, 0, 0);
  ASSERT_TRUE(o.frame());
  EXPECT_TRUE(ImGui::IsMousePosValid());
}

TEST(HostNumbers, OverlayDisplaySizeThatIsNoSizeDrawsNoFrame) {
  struct Case {
    float width, height;
    bool drawn;
  } cases[] = {{1280, 800, true},     {kInf, 800, false},   {1280, kNaN, false},
               {1e30f, 800, false},   {1280, -kInf, false}, {65536, 65536, true},
               {65537, 800, false}};
  for (const Case& c : cases) {
    OverlayFrame o;
    setOverlayInput(o.s, c.width, c.height, 100, 100, 0, 0, 0);
    EXPECT_EQ(o.frame(), c.drawn) << c.width << " x " << c.height;
  }
}

}  // namespace
