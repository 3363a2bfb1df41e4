// The overlay through pop-out windows' closes, through the built DLL on the
// stand-in engine: the engine draws on the host's own thread (its render
// thread off) or on a render thread of its own, and every overlay frame after
// each close is read back at once, without waiting, and must show the map.
//
// Wine's Direct3D keeps a thread's GL context on the last swap chain it drew
// into, also once that swap chain is freed: the thread's draws (the engine's
// clears too) are skipped from the moment that memory is reused. What comes
// first after a close decides when the closed window's swap chain goes: the
// overlay's event, with the engine's picture just cleared (the memory is
// reused within that very frame); an event that still names the destroyed
// window; or an event from the thread that does not draw (a release there
// blanks only the runs whose memory happens to be reused, so the window-
// targets test, render_targets_test.cpp, catches that release every time).
#include <functional>
#include <string>

#include "windows/overlay_dll_fixture.h"

namespace {

enum class AfterClose { OverlayEvent, EventForTheDestroyedId, EventFromTheOtherThread };

struct CloseCase {
  const char* name;
  bool onHostThread;  // the engine draws on the host's thread, its render thread off
  AfterClose first;   // the first render event after each close
};
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class OverlayThroughCloses : public OverlayDllTest,
                             public ::testing::WithParamInterface<CloseCase> {
 protected:
  ID3D11Texture2D* colour = nullptr;

  void SetUp() override {
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return;
    colour = engineMakeTexture(engine, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                               std::vector<uint32_t>(256, overlayRgba(220, 30, 30)));
    ASSERT_NE(colour, nullptr);
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    OverlayDllTest::TearDown();
    if (colour) colour->Release();
  }

  // Work on the thread that draws, or on the other one.
  void onThread(bool drawing, const std::function<void()>& work) {
    if (drawing == GetParam().onHostThread) {
      work();
    } else {
      ASSERT_TRUE(engineOnRenderThread(engine, work));
    }
  }
  void renderEvent(int id, bool drawing = true) {
    auto fn = engine.renderEventFunc;
    onThread(drawing, [&] { fn(id); });
  }
  // One overlay frame into the engine's cleared target, read back at once on
  // the same thread.
  std::vector<uint32_t> overlayFrameReadBack() {
    std::vector<uint32_t> out;
    auto fn = engine.renderEventFunc;
    onThread(true, [&] {
      const float clear[4] = {kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f};
      engine.context->ClearRenderTargetView(targetView, clear);
      engine.context->OMSetRenderTargets(1, &targetView, nullptr);
      fn(KXP_OVERLAY_EVENT_ID);
      out = readTarget();
    });
    return out;
  }
};

TEST_P(OverlayThroughCloses, EveryOverlayFrameAfterEachCloseShowsTheMap) {
  auto destroy = engineExport<void (*)(int)>(engine, "KXPOPOUT_DestroyWindow");
  ASSERT_NE(destroy, nullptr);
  input(-1, -1);
  constexpr int kRounds = 5, kFramesAfter = 60;
  int blank = 0, total = 0;
  std::string blanks;
  for (int round = 1; round <= kRounds; ++round) {
    const std::wstring title = L"vn overlay close " + std::to_wstring(round);
    const int id = hostCreateWindow(engine, title.c_str(), 320, 240);
    ASSERT_NE(id, 0);
    HWND frame = FindWindowW(L"VantorNative_FloatWindow", title.c_str());
    ASSERT_TRUE(within(3000, [&] {
      return frame && FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr) &&
             IsWindowVisible(frame);
    }));
    hostSetFrameTexture(engine, id, colour, 0, 0, 1, 1);
    for (int i = 0; i < 20; ++i) {
      renderEvent(id);
      overlayFrameReadBack();
    }
    const MapRect r = mapRect();
    ASSERT_GT(r.w, 0.0f);
    destroy(id);
    if (GetParam().first == AfterClose::EventForTheDestroyedId) renderEvent(id);
    if (GetParam().first == AfterClose::EventFromTheOtherThread) renderEvent(id, false);
    for (int i = 0; i < kFramesAfter; ++i) {
      const std::vector<uint32_t> p = overlayFrameReadBack();
      ASSERT_EQ(p.size(), size_t(kDisplayW) * kDisplayH);
      ++total;
      const uint32_t map = at(p, r.px(0.25f), r.py(0.25f));
      if (!closeRgb(map, tinted(kTexels[0]))) {
        ++blank;
        blanks += " " + std::to_string(round) + "." + std::to_string(i);
      }
    }
    // the window goes with the host's next frames
    EXPECT_TRUE(within(3000, [&] {
      renderEvent(0);
      return !IsWindow(frame);
    }));
  }
  EXPECT_EQ(blank, 0) << blank << " of " << total
                      << " overlay frames drew no map (round.frame):" << blanks;
}

const CloseCase kCases[] = {
    {"HostThreadOverlayEventFirst", true, AfterClose::OverlayEvent},
    {"HostThreadDestroyedIdFirst", true, AfterClose::EventForTheDestroyedId},
    {"HostThreadOtherThreadFirst", true, AfterClose::EventFromTheOtherThread},
    {"RenderThreadOverlayEventFirst", false, AfterClose::OverlayEvent},
    {"RenderThreadDestroyedIdFirst", false, AfterClose::EventForTheDestroyedId},
    {"RenderThreadOtherThreadFirst", false, AfterClose::EventFromTheOtherThread},
};
INSTANTIATE_TEST_SUITE_P(Closes, OverlayThroughCloses, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
