// The overlay window's UI pass without a device: the paths that draw no map
// (no texture, a tiny or collapsed window, a view that cannot be made), the
// published rectangle, a release after the map went, the corner mark and
// balanced style stacks for every alpha branch.
#include <gtest/gtest.h>

#include <cmath>

#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_window.h"
#include "support/headless_ui.h"
#include "ui/ui_assert.h"

namespace {

int viewCalls = 0;
ImTextureID fakeView(void*) {
  ++viewCalls;
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x1234));
}
ImTextureID failingView(void*) {
  ++viewCalls;
  return nullptr;
}

ThemePalette testPalette() {
  ThemePalette p{};
  p.windowBg = {0.2f, 0.4f, 0.6f, 1.0f};
  p.text = {1, 1, 1, 1};
  p.popupBg = {0.1f, 0.1f, 0.1f, 1};
  p.mapTint = {1, 1, 1, 1};
  p.compassFace = {0.1f, 0.1f, 0.1f, 0.8f};
  p.compassNorth = {0.8f, 0.2f, 0.2f, 1};
  p.compassSouth = {0.8f, 0.8f, 0.8f, 1};
  return p;
}

// One OverlayState and UI context of its own per test.
struct OverlayWindowTest : ::testing::Test {
  OverlayState s;
  ImGuiContext* ctx = nullptr;
  int texture = 0;  // stands for the host's map texture
  int assertsAtStart = 0;
  MakeOverlayMapView makeView = fakeView;

  void SetUp() override {
    assertsAtStart = uiAssertFailures();
    viewCalls = 0;
    ctx = makeHeadlessUiContext();
    useDarkTestStyle();
    s.overlayVisible = true;
    s.overlayMapTexture = &texture;
    s.overlayMapU0 = 0.0f;
    s.overlayMapV0 = 0.0f;
  }
  void TearDown() override {
    EXPECT_EQ(uiAssertFailures(), assertsAtStart) << "a UI-library assertion failed";
    ImGui::DestroyContext(ctx);
    registryErase(s.overlayWindowId.load());
  }
  void frame(float mx = -1, float my = -1, bool left = false) {
    s.overlayMouseX = mx;
    s.overlayMouseY = my;
    s.overlayLeftDown = left;
    feedOverlayInput(s, 1280, 800);
    ImGui::NewFrame();
    // found before the frame, as the overlay frame does
    const WindowRef record = registryFind(overlayWindowHandle(s));
    drawOverlayWindow(s, record.get(), testPalette(), makeView, 1.0f);
    ImGui::Render();
  }
  ImGuiWindow* overlayWindow() { return ImGui::FindWindowByName("Ironvale Map##vantoringame"); }
  bool toolbarShown() {
    ImGuiWindow* w = ImGui::FindWindowByName("##toolbar");
    return w && w->Active;
  }
  int queued() { return queuedEventCount(s.overlayEvents); }
};

TEST_F(OverlayWindowTest, NoMapDrawnWithoutTextureInATinyWindowOrWithoutAView) {
  struct Case {
    const char* name;
    bool texture;
    ImVec2 size;
    MakeOverlayMapView view;
    int viewCalls;
  } cases[] = {
      {"no texture", false, ImVec2(720, 480), fakeView, 0},
      {"tiny", true, ImVec2(200, 30), fakeView, 0},  // title bar plus 4 px or less
      {"view refused", true, ImVec2(720, 480), failingView, 1},
  };
  s.overlayMapTexture = nullptr;
  frame();  // the window exists from here on
  const float title = overlayWindow()->TitleBarHeight();
  for (const Case& c : cases) {
    s.overlayMapTexture = c.texture ? &texture : nullptr;
    makeView = c.view;
    // "tiny": a content area of exactly 4 px under the title bar
    ImGui::SetWindowSize("Ironvale Map##vantoringame",
                         c.size.y < 100 ? ImVec2(c.size.x, title + 4.0f) : c.size);
    viewCalls = 0;
    frame(300, 100, true);
    frame(300, 100, false);
    frame(300, 100);
    EXPECT_EQ(viewCalls, c.viewCalls * 3) << c.name;
    EXPECT_EQ(queued(), 0) << c.name;
    EXPECT_EQ(s.overlayMapWidth.load(), 0.0f) << c.name;
    EXPECT_EQ(s.overlayMapOriginX.load(), -1.0f) << c.name;
    EXPECT_FALSE(toolbarShown()) << c.name;
  }
}

TEST_F(OverlayWindowTest, PublishesTheImageAndKeepsItWhileCollapsed) {
  frame();
  EXPECT_EQ(s.overlayMapOriginX.load(), 80.0f);
  EXPECT_EQ(s.overlayMapWidth.load(), 720.0f);
  const float title = overlayWindow()->TitleBarHeight();
  EXPECT_EQ(s.overlayMapOriginY.load(), 80.0f + title);
  EXPECT_EQ(s.overlayMapHeight.load(), 480.0f - title);
  EXPECT_TRUE(toolbarShown());

  ImGui::SetWindowCollapsed("Ironvale Map##vantoringame", true);
  ImGui::SetWindowPos("Ironvale Map##vantoringame", ImVec2(200, 150));
  viewCalls = 0;
  frame(400, 300, true);
  frame(400, 300, false);
  EXPECT_EQ(viewCalls, 0);
  EXPECT_EQ(queued(), 0);
  EXPECT_FALSE(toolbarShown());
  EXPECT_EQ(s.overlayMapOriginX.load(), 80.0f);  // the last drawn image
  EXPECT_EQ(s.overlayMapWidth.load(), 720.0f);
}

// A press on the image is owed its release even when the image is no longer
// drawn by then (the host took the texture away mid-drag): measured against
// the image as last drawn.
TEST_F(OverlayWindowTest, APressOnTheMapIsReleasedAfterTheMapWent) {
  frame(300, 300);
  frame(300, 300, true);
  InputEvent out[8];
  ASSERT_EQ(popEvents(s.overlayEvents, out, 8), 1);
  EXPECT_EQ(out[0].kind, 1);
  s.overlayMapTexture = nullptr;
  frame(440, 300, true);
  frame(440, 300, false);
  ASSERT_EQ(popEvents(s.overlayEvents, out, 8), 1);
  EXPECT_EQ(out[0].kind, 2);
  EXPECT_FLOAT_EQ(out[0].x, (440.0f - 80.0f) / 720.0f);
  frame(440, 300, true);  // a press on the placeholder is no map's
  frame(440, 300, false);
  EXPECT_EQ(queued(), 0);
}

TEST_F(OverlayWindowTest, FocusedWindowMarksTheMapCorner) {
  auto cornerMarks = [&] {
    ImGuiWindow* w = overlayWindow();
    const ImU32 col = ImGui::GetColorU32(ImGuiCol_TitleBgActive, 1.0f);
    const ImVec2 corner(80.0f + 720.0f, 80.0f + 480.0f);
    int n = 0;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer)
      // anti-aliasing moves the filled corners inward by half a pixel
      if (v.col == col && ((std::fabs(v.pos.x - (corner.x - 16)) < 1.5f && std::fabs(v.pos.y - corner.y) < 1.5f) ||
                           (std::fabs(v.pos.x - corner.x) < 1.5f && std::fabs(v.pos.y - (corner.y - 16)) < 1.5f)))
        ++n;
    return n;
  };
  frame();  // a new window takes the focus
  EXPECT_EQ(cornerMarks(), 2);
  frame(5, 5, true);  // a click on nothing takes it away
  frame(5, 5, false);
  ASSERT_NE(ctx->NavWindow, overlayWindow());
  EXPECT_EQ(cornerMarks(), 0);
  frame(300, 300, true);  // a press on the map gives it back
  frame(300, 300, false);
  ASSERT_EQ(ctx->NavWindow, overlayWindow());
  EXPECT_EQ(cornerMarks(), 2);
}

TEST_F(OverlayWindowTest, EveryAlphaBranchKeepsTheStylesBalanced) {
  struct Case {
    float alpha, bg;
    bool wantsMouse, collapsed, texture;
  } cases[] = {{1.0f, 1.0f, false, false, true},   {0.3f, 0.5f, false, false, true},
               {0.3f, 0.5f, true, false, true},    {0.3f, 0.5f, false, true, true},
               {0.3f, 0.2f, false, false, false},  {0.9995f, 0.0f, false, false, true}};
  for (const Case& c : cases) {
    s.overlayAlpha = c.alpha;
    s.overlayBgAlpha = c.bg;
    s.overlayWantsMouse = c.wantsMouse;
    s.overlayMapTexture = c.texture ? &texture : nullptr;
    ImGui::SetWindowCollapsed("Ironvale Map##vantoringame", c.collapsed);
    frame(400, 300);
    EXPECT_EQ(ctx->StyleVarStack.Size, 0);
    EXPECT_EQ(ctx->ColorStack.Size, 0);
    EXPECT_EQ(ImGui::GetStyle().Alpha, 1.0f);
  }
}

}  // namespace
