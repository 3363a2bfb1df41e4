// Each map view's UI context: made once at the view's first frame over the
// shared atlas and renderer, handed to the render thread when its record
// goes without touching what the other views draw with, all destroyed at
// teardown; and, interleaved as the render thread runs them, a pop-out
// window's and the overlay's frames no longer reach into each other.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_window.h"
#include "render/render_releases.h"
#include "render/view_frame_state.h"
#include "support/shared_ui_stand_in.h"
#include "theme/theme_state.h"
#include "ui/map_ui.h"
#include "ui/ui_assert.h"

namespace {

struct UiViews : ::testing::Test {
  SharedUiStandIn ui;
  int assertsAtStart = uiAssertFailures();
  void TearDown() override { EXPECT_EQ(uiAssertFailures(), assertsAtStart) << "a UI-library assertion failed"; }

  // One UI frame of a view, as the window and overlay frames run one.
  template <class Draw>
  static bool viewFrame(UiView& view, ImVec2 display, ImVec2 mouse, bool left, Draw draw) {
    const UiViewFrame f(view);
    if (!f.entered) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = display;
    io.MousePos = mouse;
    io.MouseDown[0] = left;
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    return true;
  }
  static void textWindow() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::Begin("##text", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("status");
    ImGui::End();
  }
  // Vertices drawn with the shared font texture in the current context's last frame.
  static int fontVertices() {
    int n = 0;
    const ImDrawData* d = ImGui::GetDrawData();
    for (int l = 0; d && l < d->CmdListsCount; ++l)
      for (const ImDrawCmd& c : d->CmdLists[l]->CmdBuffer)
        if (c.TextureId == SharedUiStandIn::fontTexture()) n += static_cast<int>(c.ElemCount);
    return n;
  }
};

TEST_F(UiViews, EachViewMakesOneContextOfItsOwnOverTheSharedAtlasAndRenderer) {
  UiView a, b;
  ImGuiContext* owner = uiShared().owner;
  ImGuiContext* first = nullptr;
  {
    const UiViewFrame f(a);
    ASSERT_TRUE(f.entered);
    first = ImGui::GetCurrentContext();
    EXPECT_NE(first, owner);
    EXPECT_EQ(a.context, first);
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.Fonts, uiShared().atlas);
    EXPECT_EQ(io.BackendRendererUserData, &ui.renderer);
    EXPECT_TRUE(io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset);
    EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange);
    EXPECT_EQ(io.IniFilename, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(style.WindowMinSize.x, 4.0f);
    EXPECT_EQ(style.WindowBorderSize, 0.0f);
    EXPECT_EQ(style.FrameRounding, 3.0f);
  }
  EXPECT_EQ(ImGui::GetCurrentContext(), owner) << "the context current before comes back";
  {
    const UiViewFrame f(b);
    ASSERT_TRUE(f.entered);
    EXPECT_NE(ImGui::GetCurrentContext(), first);
  }
  {
    const UiViewFrame f(a);
    EXPECT_EQ(ImGui::GetCurrentContext(), first) << "made once";
  }
  EXPECT_EQ(uiViewContexts(), 2);
}

TEST_F(UiViews, WithoutTheSharedUiNoContextIsMade) {
  uiReady.exchange(false);
  UiView a;
  ImGuiContext* before = ImGui::GetCurrentContext();
  {
    const UiViewFrame f(a);
    EXPECT_FALSE(f.entered);
    EXPECT_EQ(ImGui::GetCurrentContext(), before);
  }
  EXPECT_EQ(a.context, nullptr);
  EXPECT_EQ(uiViewContexts(), 0);
  uiReady.exchange(true);
}

// A record carries no render thread state until its view's first frame,
// which makes it; every later frame finds the same one.
TEST_F(UiViews, ARecordsViewStateIsMadeAtItsFirstFrameOnce) {
  WindowRef w = makePopoutWindow();
  EXPECT_EQ(w->frameState, nullptr);
  const ViewFrameState* first = nullptr;
  for (int frame = 0; frame < 3; ++frame) {
    ViewFrameState* state = tryViewFrameState(*w);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(viewFrame(state->uiView, ImVec2(400, 300), ImVec2(-1, -1), false, [&] {
      drawMapUi(*w, ImVec2(0, 0), 400, 300, false, false, kDefaultThemePalette, 1.0f, 1.0f);
    }));
    if (!first) first = state;
    EXPECT_EQ(w->frameState.get(), first) << "frame " << frame;
  }
}

// The last reference to a record may drop on any thread: its context waits
// for the render thread's releases, and destroying it leaves the font
// texture and the renderer to the others.
TEST_F(UiViews, ARecordThatGoesLeavesTheOtherViewsDrawingText) {
  WindowRef gone = makePopoutWindow();
  UiView stays;
  for (UiView* v : {&viewFrameState(*gone).uiView, &stays})
    ASSERT_TRUE(viewFrame(*v, ImVec2(400, 300), ImVec2(-1, -1), false, textWindow));
  std::thread([&] { gone.reset(); }).join();
  EXPECT_EQ(uiViewContexts(), 2) << "destroyed off the render thread";
  runRenderReleases();
  EXPECT_EQ(uiViewContexts(), 1);

  ImGui::SetCurrentContext(uiShared().owner);
  EXPECT_EQ(ImGui::GetIO().BackendRendererUserData, &ui.renderer);
  EXPECT_EQ(uiShared().atlas->TexID, SharedUiStandIn::fontTexture());
  const UiViewFrame f(stays);
  ImGui::NewFrame();
  textWindow();
  ImGui::Render();
  EXPECT_GT(fontVertices(), 0);
}

TEST_F(UiViews, TeardownDestroysEveryContextAndViewsMakeNewOnesAfter) {
  auto retiring = std::make_unique<UiView>();
  UiView live;
  for (UiView* v : {retiring.get(), &live})
    ASSERT_TRUE(viewFrame(*v, ImVec2(400, 300), ImVec2(-1, -1), false, textWindow));
  retiring.reset();  // retired, its release not run yet
  destroyAllUiViews();
  EXPECT_EQ(uiViewContexts(), 0);
  EXPECT_EQ(live.context, nullptr);
  runRenderReleases();  // the retired one's release finds nothing left
  ASSERT_TRUE(viewFrame(live, ImVec2(400, 300), ImVec2(-1, -1), false, textWindow));
  EXPECT_NE(live.context, nullptr);
  EXPECT_EQ(uiViewContexts(), 1);
}

int fakeTexture = 0;
ImTextureID fakeView(void*) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x1234)); }

// The overlay at its first placement (80, 80, 720 by 480) and a pop-out
// window of 900 by 700, their frames interleaved as the render thread draws
// them.
struct OverlayAndPopout : UiViews {
  OverlayState s;
  WindowRef overlay;
  PopoutWindow popout;
  bool popoutWantsMouse = false;

  void SetUp() override {
    s.overlayVisible = true;
    s.overlayMapTexture = &fakeTexture;
    overlay = registryFind(overlayWindowHandle(s));
    ASSERT_TRUE(overlay);
  }
  void TearDown() override {
    registryErase(s.overlayWindowId.load());
    UiViews::TearDown();
  }
  void overlayFrame(ImVec2 mouse, bool left = false) {
    viewFrame(viewFrameState(*overlay).uiView, ImVec2(1280, 800), mouse, left,
              [&] { drawOverlayWindow(s, overlay.get(), kDefaultThemePalette, fakeView, 1.0f); });
  }
  void popoutFrame(ImVec2 mouse, bool left = false) {
    viewFrame(viewFrameState(popout).uiView, ImVec2(900, 700), mouse, left, [&] {
      drawMapUi(popout, ImVec2(0, 0), 900, 700, false, false, kDefaultThemePalette, 1.0f, 1.0f);
      popoutWantsMouse = ImGui::GetIO().WantCaptureMouse;
    });
  }
  int popupsOpenInPopout() const { return popout.frameState->uiView.context->OpenPopupStack.Size; }
  ImVec2 overlayCompass() const {
    const float x = s.overlayMapOriginX.load() + s.overlayMapWidth.load() - 102.0f + 46.0f;
    const float y = s.overlayMapOriginY.load() + s.overlayMapHeight.load() - 124.0f + 46.0f;
    return ImVec2(x, y);
  }
  std::vector<float> overlayRotations() {
    std::vector<float> angles;
    InputEvent out[kInputEventQueueCapacity];
    const int n = popEvents(overlay->events, out, kInputEventQueueCapacity);
    for (int i = 0; i < n; ++i)
      if (out[i].kind == 6 && out[i].x == 7.0f) angles.push_back(out[i].y);
    return angles;
  }
};

TEST_F(OverlayAndPopout, NeitherViewTakesTheOthersMousePopupsOrActiveItem) {
  overlayFrame(ImVec2(-1, -1));
  overlayFrame(ImVec2(-1, -1));

  // a press, drag and release on the pop-out's map where the overlay sits
  // in the game's picture: the pop-out's interface does not claim it
  const ImVec2 drag[] = {{300, 300}, {300, 300}, {340, 320}, {380, 340}, {380, 340}};
  const bool held[] = {false, true, true, true, false};
  for (int i = 0; i < 5; ++i) {
    popoutFrame(drag[i], held[i]);
    EXPECT_FALSE(popoutWantsMouse) << "step " << i;
    overlayFrame(ImVec2(-1, -1));
  }

  // the settings popup opened in the pop-out stays open while the overlay's
  // map is clicked and dragged
  const ImVec2 gear(900 - 6 - 11, 700 - 11);
  for (bool left : {false, true, false}) {
    popoutFrame(gear, left);
    overlayFrame(ImVec2(-1, -1));
  }
  ASSERT_EQ(popupsOpenInPopout(), 1);
  const ImVec2 onMap(300, 300), further(420, 360);
  for (int i = 0; i < 4; ++i) {
    overlayFrame(i < 2 ? onMap : further, i > 0 && i < 3);
    popoutFrame(ImVec2(100, 100));  // on its map, away from the popup
  }
  EXPECT_EQ(popupsOpenInPopout(), 1);

  // the overlay's compass gives the same angles whatever the pop-out's last
  // mouse was: far away, or held on the pop-out's own compass
  const ImVec2 c = overlayCompass();
  const ImVec2 path[] = {{c.x, c.y + 20}, {c.x, c.y + 20}, {c.x + 20, c.y}, {c.x, c.y - 20}, {c.x, c.y - 20}};
  const ImVec2 popoutCompass(900 - 102 + 46, 700 - 124 + 46);
  struct PopoutMouse {
    ImVec2 at;
    bool held;
  } lastMice[] = {{{-1, -1}, false}, {{popoutCompass.x + 20, popoutCompass.y}, true}};
  std::vector<std::vector<float>> runs;
  for (const PopoutMouse& m : lastMice) {
    overlayRotations();
    for (int i = 0; i < 5; ++i) {
      popoutFrame(m.at, m.held);
      overlayFrame(path[i], i > 0 && i < 4);
    }
    popoutFrame(m.at, false);
    runs.push_back(overlayRotations());
  }
  ASSERT_EQ(runs[0].size(), 3u);
  EXPECT_NEAR(runs[0][0], 180.0f, 0.01f);
  EXPECT_NEAR(runs[0][1], 90.0f, 0.01f);
  EXPECT_EQ(runs[1], runs[0]);
}

}  // namespace
