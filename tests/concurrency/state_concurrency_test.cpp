// The host thread replacing labels, style and theme while a render-thread
// stand-in reads them; the overlay record asked for by two threads at once.
// Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/window_registry.h"
#include "imgui.h"
#include "labels/track_label_data.h"
#include "overlay/overlay_access.h"
#include "theme/theme.h"
#include "theme/theme_state.h"
#include "vantor_native.h"

namespace {

// Writes the palette as one run of 36 floats starting at windowBg.r, so it relies on windowBg
// coming first and on 36 floats lying contiguously from there. With one value everywhere, a reader
// detects a mix of two palettes by comparing the floats with each other.
ThemePalette paletteOf(float v) {
  ThemePalette p;
  float* f = &p.windowBg.r;
  for (int i = 0; i < 36; ++i) f[i] = v;
  return p;
}

// Generation g sends 1 + g % 7 labels named "g", each with x = g and two
// points of value g; a reader that finds a mix of generations saw a torn set.
void sendGeneration(int id, int g) {
  // Neighbouring generations always differ in count: 3000 % 7 is 4, so generation 3000 has 5
  // labels, while 2999 has 4.
  const int count = 1 + g % 7;
  std::u16string names;
  const std::string text = std::to_string(g);
  for (int i = 0; i < count; ++i) {
    names.append(text.begin(), text.end());
    names += u'\n';
  }
  std::vector<float> x(count, float(g)), angle(count, 0.0f), points(2 * count, float(g));
  std::vector<int> first(count), pointCount(count, 2);
  // Label i owns points 2i and 2i + 1, which is why points holds 2 * count values.
  for (int i = 0; i < count; ++i) first[i] = 2 * i;
  KXPOPOUT_SetTrackLabels(id, names.c_str(), x.data(), x.data(), points.data(), points.data(),
                          first.data(), pointCount.data(), angle.data(), nullptr, count);
  const float f = float(g);
  KXPOPOUT_SetTrackLabelStyle(id, f, f, f, g & 1, g & 1, g & 1, g & 1, f, f, g & 1, g & 1, g & 1,
                              g & 1, f, f, g & 1, f);
  KXPOPOUT_SetTrackLabelsEnabled(id, g & 1);
  // Dividing by a power of two is exact, so each generation gets its own value, and the last, 3000
  // / 4096, stays below 1.
  const ThemePalette p = paletteOf(f / 4096.0f);
  KXPOPOUT_SetTheme(reinterpret_cast<const KXP_ThemePalette*>(&p), g);
}

TEST(StateConcurrency, HostReplacesLabelsStyleAndThemeWhileTheRendererReads) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  WindowRef window = makePopoutWindow();
  const int32_t id = drawWindowId();
  registryInsert(id, window);
  // generation 1 before the threads, so every palette the reader meets is uniform
  sendGeneration(id, 1);
  InitTheme();

  constexpr int kGenerations = 3000;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  int framesRead = 0;

  std::thread render([&] {
    ImGui::SetCurrentContext(context);  // the current context is each thread's own
    int lastGeneration = 0;
    uint32_t applied = 0;
    while (!done.load()) {
      {
        // what a frame takes: the current set, then read without the lock
        const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(*window);
        static const TrackLabelSet none;
        const TrackLabelSet& current = set ? *set : none;
        const auto& labels = current.labels;
        const int g = labels.empty() ? 0 : std::atoi(labels[0].name);
        if (g < lastGeneration) torn.fetch_add(1);
        lastGeneration = g;
        if (!labels.empty() && labels.size() != size_t(1 + g % 7)) torn.fetch_add(1);
        for (const TrackLabel& l : labels) {
          if (std::atoi(l.name) != g || l.x != float(g)) torn.fetch_add(1);
          if (size_t(l.firstPoint) + size_t(l.pointCount) > current.pointX.size()) {
            torn.fetch_add(1);
            continue;
          }
          for (int k = 0; k < l.pointCount; ++k) {
            if (current.pointX[l.firstPoint + k] != float(g) ||
                current.pointY[l.firstPoint + k] != float(g))
              torn.fetch_add(1);
          }
        }
      }
      const TrackLabelStyle& s = window->trackLabelStyle;
      volatile float sink = s.fontSizeMax.load() + s.fontSizeMin.load();
      (void)sink;
      (void)window->trackLabelsEnabled.load();

      const ThemePalette p = FetchTheme(applied);
      const float* f = &p.windowBg.r;
      for (int i = 1; i < 36; ++i)
        if (f[i] != f[0]) torn.fetch_add(1);
      const ImVec4 text = ImGui::GetStyle().Colors[ImGuiCol_Text];
      if (text.x != text.y || text.y != text.z) torn.fetch_add(1);
      (void)themeIndex.load();
      ++framesRead;
    }
  });

  std::thread host([&] {
    for (int g = 2; g <= kGenerations; ++g) sendGeneration(id, g);
    done.exchange(true);
  });
  host.join();
  render.join();

  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(framesRead, 0);
  {
    const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(*window);
    ASSERT_TRUE(set && !set->labels.empty());
    EXPECT_EQ(std::atoi(set->labels[0].name), kGenerations);
  }
  registryErase(id);

  // the theme state goes back to the load state for whatever runs next
  {
    std::lock_guard<std::mutex> lock(themeMutex);
    themePalette = ThemePalette{};
  }
  themeIndex.exchange(0);
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
}

TEST(StateConcurrency, OverlayRecordIsCreatedOnceWhenTwoThreadsAsk) {
  for (int round = 0; round < 200; ++round) {
    // A fresh state each round, so both threads race for the first creation again.
    auto state = std::make_unique<OverlayState>();
    std::atomic<int> ready{0};
    int32_t a = 0, b = 0;
    auto ask = [&](int32_t& out) {
      // Each thread counts itself in and spins until both have, so the two calls start as close
      // together as possible.
      ready.fetch_add(1);
      while (ready.load() < 2) std::this_thread::yield();
      out = overlayWindowHandle(*state);
    };
    const int32_t before = drawWindowId();
    std::thread t1(ask, std::ref(a));
    std::thread t2(ask, std::ref(b));
    t1.join();
    t2.join();
    ASSERT_NE(a, 0);
    ASSERT_EQ(a, b) << "round " << round;
    // If before is 10, the record takes 11 and this draw returns 12; a second record would make it
    // 13. This holds only while nothing else draws ids.
    EXPECT_EQ(drawWindowId(), before + 2) << "one id drawn for the record, round " << round;
    EXPECT_TRUE(registryErase(a)) << "round " << round;
  }
}

}  // namespace
