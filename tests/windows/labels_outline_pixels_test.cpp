// The labels' outline from outlined glyphs against the four dark copies it
// stands for, as Wine's Direct3D draws them: the same pop-out frame presented
// both ways and captured, pixel by pixel. Prints the difference it measures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/atomic_store.h"
#include "labels/track_label_data.h"
#include "render/glyph_atlas_builder.h"
#include "render/ui_shared.h"
#include "support/label_sets.h"
#include "windows/render_fixture.h"

namespace {

// An odd size, so that its offscreen X window is the only one of it.
constexpr int W = 613, H = 389;
const uint32_t kGround = rgba(90, 120, 100);

struct PixelDifference {
  int labelPixels = 0;  // drawn by the labels in either picture
  int over8 = 0, over32 = 0;
  int most = 0;
  double mean = 0.0;    // levels, over the label pixels and the three channels
};

int channelDiff(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// Over the map area left of the compass and above the toolbar, where only
// the labels draw over the plain ground.
PixelDifference compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  PixelDifference d;
  double sum = 0.0;
  for (int y = 0; y < H - 60; ++y) {
    for (int x = 0; x < W - 120; ++x) {
      const uint32_t pa = a[size_t(y) * W + x], pb = b[size_t(y) * W + x];
      if (channelDiff(pa, kGround) <= 2 && channelDiff(pb, kGround) <= 2) continue;
      ++d.labelPixels;
      const int diff = channelDiff(pa, pb);
      d.over8 += diff > 8;
      d.over32 += diff > 32;
      d.most = std::max(d.most, diff);
      for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF));
    }
  }
  d.mean = d.labelPixels ? sum / (3.0 * d.labelPixels) : 0.0;
  return d;
}

class LabelOutlinePixels : public RenderTest {
 protected:
  TestWindow window;
  ID3D11Texture2D* ground = nullptr;

  void SetUp() override {
    RenderTest::SetUp();
    initDeviceResources(engine.device);
    ground = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, std::vector<uint32_t>(16, kGround));
    ASSERT_NE(ground, nullptr);
    window.create(W, H);
    window.record->frameTexture = ground;
  }
  void TearDown() override {
    uiShared().outlineGlyphs = true;
    window.destroy();
    if (ground) ground->Release();
    RenderTest::TearDown();
  }
  // A new DPI or label size asks the font builder for its sizes, drawn
  // meanwhile from the nearest one held: both pictures are taken once the
  // atlas with them is in use.
  void settleFonts() {
    frame(window);  // asks for the sizes its labels want
    frame(window);  // posts the request
    for (int i = 0; i < 400 && glyphAtlasBuildPending(); ++i) {
      Sleep(5);
      frame(window);
    }
    frame(window);  // takes the atlas into use
  }
  std::vector<uint32_t> capture(bool outlineGlyphs) {
    uiShared().outlineGlyphs = outlineGlyphs;
    return presentAndCapture(W, H, [&] {
      frame(window);
      frame(window);
    });
  }
};

TEST_F(LabelOutlinePixels, OutlinedGlyphsDrawWhatTheFourCopiesDrew) {
  const struct {
    const char* what;
    float fontSize;
    bool scales;  // the network's: station names 1.2, the others 0.9
    int dpi;
    bool parallel;
    double mostMean;  // levels, measured (in brackets) with some room
  } cases[] = {
      // texel centres on pixel centres: the same picture
      {"13 px, the font's own size", 13.0f, false, 96, false, 0.5},  // (0)
      // the outline 1.08 pixels wide, and sampled between texel centres
      {"14 px, the labels' default", 14.0f, false, 96, false, 10.0},                   // (7.0)
      {"14 px turned to their tracks", 14.0f, false, 96, true, 12.0},                  // (8.5)
      // from the outline font at its size, outlined a pixel times the scale
      {"14 px at 192 DPI", 14.0f, false, 192, false, 2.0},                             // (0.14)
      {"14 px at the network's scales, 12.6 and 16.8 px", 14.0f, true, 96, false, 13.0},  // (9.5)
      {"28 px, from the outline font at its size", 28.0f, false, 96, false, 2.0},  // (0.19)
  };
  // labels clear of each other, on the ground left of the compass
  TrackLabelSet set = makeLabelSet(LabelSetShape::Network, 150, float(W - 140), float(H - 80), 24u);
  auto toWindowX = [](float x) { return x * float(W - 140) / W; };
  auto toWindowY = [](float y) { return 1.0f - (1.0f - y) * float(H - 80) / H; };
  for (TrackLabel& l : set.labels) {
    l.x = toWindowX(l.x);
    l.y = toWindowY(l.y);
  }
  for (float& x : set.pointX) x = toWindowX(x);
  for (float& y : set.pointY) y = toWindowY(y);
  TrackLabelSet unscaled = set;
  for (TrackLabel& l : unscaled.labels) l.scale = 1.0f;
  TrackLabelStyle& style = window.record->trackLabelStyle;
  atomicStore(style.leaderLines, false);
  atomicStore(style.hideOverlaps, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    atomicStore(style.fontSizeMax, c.fontSize);
    atomicStore(style.parallelToTrack, c.parallel);
    window.record->nativeWindow->dpi = c.dpi;
    storeTrackLabels(*window.record, TrackLabelSet(c.scales ? set : unscaled));
    settleFonts();
    const std::vector<uint32_t> glyphs = capture(true);
    const std::vector<uint32_t> copies = capture(false);
    ASSERT_EQ(glyphs.size(), size_t(W) * H) << "no capture";
    ASSERT_EQ(copies.size(), size_t(W) * H) << "no capture";
    const PixelDifference d = compare(glyphs, copies);
    std::printf("labels' outline, %s: %d label pixels, %d (%.1f%%) apart by more than 8 levels, %d (%.1f%%) by "
                "more than 32, at most %d, on average %.2f levels\n",
                c.what, d.labelPixels, d.over8, 100.0 * d.over8 / std::max(d.labelPixels, 1), d.over32,
                100.0 * d.over32 / std::max(d.labelPixels, 1), d.most, d.mean);
    EXPECT_GT(d.labelPixels, 2000) << "labels not drawn";
    EXPECT_LE(d.mean, c.mostMean);
  }
}

}  // namespace
