// The font atlas built on the builder's own thread while the render thread
// draws views and a host thread sends texts in new scripts: the host's
// marking and the render thread's frames never wait for a build, the
// finished atlases are taken into use between frames, and every character
// sent ends up with its glyph.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/glyph_demand.h"
#include "core/window_registry.h"
#include "imgui.h"
#include "render/glyph_atlas_builder.h"
#include "render/view_frame_state.h"
#include "support/drawn_text.h"
#include "support/file_font_catalog.h"
#include "support/shared_ui_stand_in.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"

namespace {

TEST(GlyphAtlasUnderLoad, BuildsOffTheRenderThreadWhileHostsSendTextsAndViewsDraw) {
  SharedUiStandIn ui(testFontRecipe());
  setGlyphAtlasBuildsInline(false);  // the builder's thread, as in the library
  WindowRef a = makePopoutWindow(), b = makePopoutWindow();
  constexpr int kTexts = 40;
  std::atomic<int> sent{0};
  std::thread host([&] {
    for (int i = 0; i < kTexts; ++i) {
      std::string text = "Stop ";
      for (uint32_t k = 0; k < 5; ++k) appendUtf8(text, 0x4E00 + 5 * i + k);  // five new Han each time
      appendUtf8(text, 0x0410 + i % 32);                                      // and a Cyrillic letter
      noteTextGlyphs(text.c_str());
      {
        std::lock_guard<std::mutex> lock(a->statusMutex);
        std::strncpy(a->statusText, text.c_str(), sizeof a->statusText - 1);
      }
      sent.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  auto frame = [](PopoutWindow& w, float scale) {
    const UiViewFrame f(viewFrameState(w).uiView, scale);
    if (!f.entered) return;
    ImGui::GetIO().DisplaySize = ImVec2(600 * scale, 400 * scale);
    ImGui::NewFrame();
    drawMapUi(w, ImVec2(0, 0), 600 * scale, 400 * scale, false, false, kDefaultThemePalette, 1.0f, viewFrameState(w).uiView.scale);
    ImGui::Render();
  };
  auto allCovered = [] {
    const ImFont* font = uiShared().fonts[0];
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 5 * kTexts; ++cp)
      if (!font->FindGlyphNoFallback(static_cast<ImWchar>(cp))) return false;
    return true;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int frames = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    frame(*a, 1.0f);
    frame(*b, 2.0f);  // a second size in the same atlas
    ++frames;
    if (sent.load() == kTexts && !glyphAtlasBuildPending() && allCovered()) break;
  }
  host.join();
  EXPECT_TRUE(allCovered()) << "after " << frames << " frames";
  EXPECT_EQ(uiShared().fontCount, 2);
  for (int i = 0; i < 2; ++i) frame(*a, 1.0f);
  const UiViewFrame f(viewFrameState(*a).uiView, 1.0f);
  EXPECT_EQ(viewFrameState(*a).uiView.font, uiShared().fonts[0]);
}

}  // namespace
