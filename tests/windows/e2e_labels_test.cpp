// Track labels in pop-out windows through the built DLL, captured as Wine
// shows them: over the map picture and under every interface window (the
// settings popup and its submenu, tooltips, the toolbar strip), and inside
// the map area above the toolbar. Test main thread.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "windows/views_fixture.h"

namespace {

bool onMap(uint32_t px) { return closeRgb(px, rgbOf(kMapColour), 12.0f); }

// Labels as the host sends them: names joined by line feeds, anchors and
// points as fractions of the map (y from the bottom edge).
struct HostLabels {
  std::wstring names;
  std::vector<float> x, y, angle, scale, pointX, pointY;
  std::vector<int> first, count;

  void add(const std::wstring& name, float fx, float fy, std::vector<std::pair<float, float>> points = {}) {
    if (!x.empty()) names += L'\n';
    names += name;
    x.push_back(fx);
    y.push_back(fy);
    angle.push_back(0.0f);
    scale.push_back(1.0f);
    first.push_back(int(pointX.size()));
    count.push_back(int(points.size()));
    for (const auto& p : points) {
      pointX.push_back(p.first);
      pointY.push_back(p.second);
    }
  }
};

class PopoutLabels : public ViewsFixture {
 protected:
  void setLabels(const Popout& p, const HostLabels& l) {
    auto set = engineExport<decltype(&KXPOPOUT_SetTrackLabels)>(engine, "KXPOPOUT_SetTrackLabels");
    ASSERT_NE(set, nullptr);
    set(p.id, reinterpret_cast<const KXP_Char16*>(l.names.c_str()), l.x.data(), l.y.data(),
        l.pointX.data(), l.pointY.data(), l.first.data(), l.count.data(), l.angle.data(), l.scale.data(),
        int(l.x.size()));
  }
  void enableLabels(const Popout& p, bool on) {
    auto enable = engineExport<decltype(&KXPOPOUT_SetTrackLabelsEnabled)>(engine, "KXPOPOUT_SetTrackLabelsEnabled");
    ASSERT_NE(enable, nullptr);
    enable(p.id, on);
  }
  // Labels everywhere: a grid of wide names with leader lines to points a
  // little away, from the top edge down to the bottom edge.
  static HostLabels denseLabels() {
    HostLabels l;
    for (int row = 0; row <= 16; ++row)
      for (int col = 0; col <= 6; ++col) {
        const float fx = col / 6.0f, fy = row / 16.0f;
        l.add(L"WMWMWMWMWM", fx, fy, {{fx + 0.04f, fy - 0.03f}, {fx - 0.05f, fy + 0.02f}});
      }
    return l;
  }
  // A move, then a press and a release of the left button, each drawn.
  void click(const Popout& p, int x, int y) {
    send(p, WM_MOUSEMOVE, 0, x, y);
    draw(p);
    send(p, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    draw(p);
    send(p, WM_LBUTTONUP, 0, x, y);
    draw(p);
  }
  void hover(const Popout& p, int x, int y) {
    send(p, WM_MOUSEMOVE, 0, x, y);
    for (int i = 0; i < 4; ++i) draw(p);
  }
};

// The first row of the settings popup (its "Icons" menu): the topmost row of
// popup background above the gear.
int popupFirstRowY(const std::vector<uint32_t>& px, int w, int x) {
  for (int y = 0; y < int(px.size() / w); ++y)
    if (closeRgb(px[size_t(y) * w + x], kPopupBg, 6.0f)) return y;
  return -1;
}

TEST_F(PopoutLabels, LabelsLieOverTheMapUnderEveryInterfaceWindowAndAboveTheToolbar) {
  Popout p = open(L"labels under the interface", 640, 480);
  ASSERT_NE(p.content, nullptr);
  setLabels(p, denseLabels());
  const int gearX = p.w - 6 - 11, gearY = p.h - 11;

  struct Shot {
    const char* what;
    std::vector<uint32_t> off, on;  // labels off, labels on: the same interface
  };
  std::vector<Shot> shots;
  auto shoot = [&](const char* what, const std::function<void()>& pose) {
    Shot s{what, {}, {}};
    for (bool labels : {false, true}) {
      enableLabels(p, labels);
      pose();
      (labels ? s.on : s.off) = capture(p);
    }
    shots.push_back(s);
  };
  // the settings popup with its "Icons" menu open beside it; opened once
  // before, so that it opens at the same place in both pictures
  int menuY = -1, popupAlone = 0;
  auto openPopup = [&] {
    click(p, 5, 5);  // closes what a previous pose left open
    hover(p, 5, 5);
    click(p, gearX, gearY);
    for (int i = 0; i < 3; ++i) draw(p);
  };
  openPopup();
  shoot("settings popup and a submenu", [&] {
    openPopup();
    if (menuY < 0) {  // with the labels off
      const std::vector<uint32_t> alone = capture(p);
      menuY = popupFirstRowY(alone, p.w, gearX - 20);
      for (uint32_t v : alone) popupAlone += closeRgb(v, kPopupBg, 6.0f);
    }
    for (int dx = 0; dx < 3; ++dx) hover(p, gearX - 20 - dx, menuY + 70);  // four items and a separator down
  });
  ASSERT_GE(menuY, 0) << "the settings popup opened";
  shoot("the follow button's tooltip", [&] {
    click(p, 5, 5);
    hover(p, p.w - 6 - 22 - 4 - 11, gearY);
  });

  for (const Shot& s : shots) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(s.off.size(), size_t(p.w) * p.h);
    ASSERT_EQ(s.on.size(), s.off.size());
    int interfacePx = 0, coveredPx = 0, labelPx = 0;
    // the compass's face is translucent: labels under it show through
    const int dialX0 = p.w - 102, dialY0 = p.h - 124, dialX1 = p.w - 10, dialY1 = p.h - 32;
    for (size_t i = 0; i < s.off.size(); ++i) {
      const int x = int(i % p.w), y = int(i / p.w);
      const bool dial = x >= dialX0 && x < dialX1 && y >= dialY0 && y < dialY1;
      const bool ui = !onMap(s.off[i]) && !dial;  // popup, menu, tooltip, toolbar
      const bool changed = !closeRgb(s.on[i], rgbOf(s.off[i]), 3.0f);
      interfacePx += ui;
      coveredPx += ui && changed;
      labelPx += !ui && changed;
    }
    EXPECT_GT(interfacePx, 4000) << "the interface is there to be covered";
    EXPECT_GT(labelPx, 20000) << "dense labels over the map";
    EXPECT_EQ(coveredPx, 0) << "label or leader-line pixels on the interface";
  }
  // the submenu beside the popup: more popup background than the popup alone
  auto popupPixels = [](const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t v : px) n += closeRgb(v, kPopupBg, 6.0f);
    return n;
  };
  EXPECT_GT(popupPixels(shots[0].off), popupAlone + 1000) << "the submenu is open";
}

// Labels whose boxes would cross the map area's edge (at its sides, its top
// and just above the toolbar) are drawn whole inside it: each shows as many
// pixels as the same name in the middle of the map.
TEST_F(PopoutLabels, LabelsAtTheMapsEdgesAreDrawnWholeInsideIt) {
  Popout p = open(L"labels at the edges", 640, 480);
  ASSERT_NE(p.content, nullptr);
  const int strip = 22;  // the toolbar, at 96 DPI
  const int mapH = p.h - strip;
  // the map picture fills the window, under the toolbar too: the map area's
  // bottom edge is the strip's top
  const float bottom = float(strip) / p.h;
  struct Place {
    const char* what;
    float fx, fy;
  } places[] = {{"middle", 0.5f, 0.5f},      {"left edge", 0.0f, 0.5f},           {"right edge", 1.0f, 0.5f},
                {"top edge", 0.5f, 1.0f},    {"above the toolbar", 0.25f, bottom}, {"top left", 0.0f, 1.0f},
                {"top right", 1.0f, 1.0f},   {"bottom left", 0.0f, bottom}};
  HostLabels l;
  for (const Place& pl : places) l.add(L"WMWM", pl.fx, pl.fy);
  setLabels(p, l);
  std::vector<uint32_t> off, on;
  for (bool labels : {false, true}) {
    enableLabels(p, labels);
    for (int i = 0; i < 3; ++i) draw(p);
    (labels ? on : off) = capture(p);
  }
  ASSERT_EQ(off.size(), size_t(p.w) * p.h);
  ASSERT_EQ(on.size(), off.size());
  auto changed = [&](int x, int y) { return !closeRgb(on[size_t(y) * p.w + x], rgbOf(off[size_t(y) * p.w + x]), 3.0f); };
  int belowMap = 0;
  for (int y = mapH; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) belowMap += changed(x, y);
  EXPECT_EQ(belowMap, 0) << "label pixels on the toolbar strip";
  // each label's pixels: those changed within 60 pixels of its anchor
  std::vector<int> pixels;
  for (const Place& pl : places) {
    const int ax = int(pl.fx * p.w), ay = int((1.0f - pl.fy) * p.h);
    int n = 0;
    for (int y = std::max(0, ay - 60); y < std::min(mapH, ay + 60); ++y)
      for (int x = std::max(0, ax - 60); x < std::min(p.w, ax + 60); ++x) n += changed(x, y);
    pixels.push_back(n);
  }
  ASSERT_GT(pixels[0], 100) << "the label in the middle";
  for (size_t i = 1; i < pixels.size(); ++i) {
    EXPECT_GE(pixels[i], pixels[0] * 9 / 10) << places[i].what << ": cut at the edge";
    EXPECT_LE(pixels[i], pixels[0] * 11 / 10) << places[i].what;
  }
}

// A map standing still shows its labels from the picture kept of them: the
// same picture, to within the rounding of its premultiplied colours, as
// drawing every label again; and it follows every change at once (new
// labels, labels turned off, a new window size).
TEST_F(PopoutLabels, AStillMapShowsItsLabelsAsDrawnAndFollowsEveryChange) {
  Popout p = open(L"still labels", 640, 480);
  ASSERT_NE(p.content, nullptr);
  const HostLabels a = denseLabels();
  HostLabels b;  // elsewhere, and other names
  for (int row = 1; row < 16; row += 2)
    for (int col = 0; col < 6; ++col) b.add(L"Lindqvist", (col + 0.5f) / 6.0f, row / 16.0f);
  HostLabels shifted = a;
  for (float& x : shifted.x) x += 0.01f;
  // the labels drawn afresh in the frame captured: another set first, so
  // the last frame's drawing cannot be kept
  auto fresh = [&](const HostLabels& l) {
    return presentAndCapture(p.w, p.h, [&] {
      setLabels(p, shifted);
      draw(p);
      setLabels(p, l);
      draw(p);
    });
  };
  struct Apart {
    int over1 = 0, most = 0;
  };
  auto apart = [&](const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) {
    Apart d;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8) {
        const int diff = std::abs(int((x[i] >> shift) & 0xFF) - int((y[i] >> shift) & 0xFF));
        d.most = std::max(d.most, diff);
        d.over1 += diff > 1;
      }
    return d;
  };
  const size_t pixels = size_t(p.w) * p.h;

  enableLabels(p, false);
  const std::vector<uint32_t> none = capture(p);
  enableLabels(p, true);
  const std::vector<uint32_t> drawnA = fresh(a);
  setLabels(p, a);
  const std::vector<uint32_t> keptA = capture(p);  // both frames draw what the last one drew
  const std::vector<uint32_t> keptAgain = capture(p);
  ASSERT_EQ(none.size(), pixels);
  ASSERT_EQ(drawnA.size(), pixels);
  ASSERT_EQ(keptA.size(), pixels);
  EXPECT_GT(apart(none, drawnA).over1, 3000) << "labels not drawn";
  const Apart stillA = apart(drawnA, keptA);
  std::printf("kept labels against drawn ones: %d channels more than 1 level apart, at most %d\n", stillA.over1,
              stillA.most);
  EXPECT_LE(stillA.most, 3);
  EXPECT_LE(stillA.over1, int(pixels / 100));
  EXPECT_EQ(apart(keptA, keptAgain).most, 0) << "a kept picture changes while the map stands still";

  // other labels: the first frame with them and the frames after show them
  setLabels(p, b);
  const std::vector<uint32_t> firstB = presentAndCapture(p.w, p.h, [&] { draw(p); });
  const std::vector<uint32_t> keptB = capture(p);
  const std::vector<uint32_t> drawnB = fresh(b);
  ASSERT_EQ(firstB.size(), pixels);
  ASSERT_EQ(keptB.size(), pixels);
  EXPECT_LE(apart(firstB, drawnB).most, 3) << "the frame after a change shows the old labels";
  EXPECT_LE(apart(keptB, drawnB).most, 3) << "the kept picture is of the old labels";
  EXPECT_GT(apart(keptA, keptB).over1, 3000);

  // labels turned off: the map alone, at once
  enableLabels(p, false);
  const std::vector<uint32_t> off = presentAndCapture(p.w, p.h, [&] { draw(p); });
  EXPECT_EQ(apart(off, none).most, 0) << "kept labels drawn after they were turned off";

  // a larger window: the picture is kept anew at its size
  enableLabels(p, true);
  RECT outer;
  GetWindowRect(p.frame, &outer);
  const int wantW = p.w + 80, wantH = p.h + 60;
  SetWindowPos(p.frame, nullptr, 0, 0, outer.right - outer.left + 80, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(within(2000, [&] {
    getSize(p.id, &p.w, &p.h);
    return p.w == wantW && p.h == wantH;
  }));
  const std::vector<uint32_t> drawnLarger = fresh(a);
  setLabels(p, a);
  const std::vector<uint32_t> keptLarger = capture(p);
  ASSERT_EQ(drawnLarger.size(), size_t(p.w) * p.h);
  ASSERT_EQ(keptLarger.size(), drawnLarger.size());
  EXPECT_LE(apart(drawnLarger, keptLarger).most, 3) << "the picture kept at the window's old size";
}

}  // namespace
