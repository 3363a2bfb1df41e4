// Pop-out windows opened through the built DLL beside the in-game overlay
// (the overlay fixture's engine, theme and target): opening, drawing,
// window messages, captures of what a window presents, and the overlay
// record's rotate commands. Test main thread.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/win_test_util.h"
#include "windows/overlay_dll_fixture.h"
#include "windows/render_fixture.h"

constexpr uint32_t kMapColour = overlayRgba(220, 30, 30);
constexpr Rgb kPopupBg = {25.5f, 25.5f, 25.5f};  // the overlay fixture's theme: popupBg 0.1

struct Popout {
  int id = 0;
  HWND frame = nullptr, content = nullptr;
  int w = 0, h = 0;  // client size
};

class ViewsFixture : public OverlayDllTest {
 protected:
  void (*getSize)(int, int*, int*) = nullptr;
  ID3D11Texture2D* colour = nullptr;
  std::vector<int> popouts;

  void SetUp() override {
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return;
    getSize = engineExport<decltype(getSize)>(engine, "KXPOPOUT_GetWindowSize");
    ASSERT_NE(getSize, nullptr);
    colour = engineMakeTexture(engine, 16, 16, DXGI_FORMAT_R8G8B8A8_UNORM,
                               std::vector<uint32_t>(256, kMapColour));
    ASSERT_NE(colour, nullptr);
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
    for (int i = 0; i < 2; ++i) {  // the overlay at its first placement
      input(-1, -1);
      frame();
    }
  }
  void TearDown() override {
    for (int id : popouts) hostDestroyWindow(engine, id);
    if (colour) colour->Release();
    OverlayDllTest::TearDown();
  }

  Popout open(const wchar_t* title, int width, int height) {
    Popout p;
    p.id = hostCreateWindow(engine, title, width, height);
    EXPECT_NE(p.id, 0);
    if (!p.id) return p;
    popouts.push_back(p.id);
    within(3000, [&] {
      p.frame = FindWindowW(L"VantorNative_FloatWindow", title);
      p.content = p.frame ? FindWindowExW(p.frame, nullptr, L"VantorNative_Content", nullptr) : nullptr;
      getSize(p.id, &p.w, &p.h);
      return p.content && IsWindowVisible(p.frame) && p.w > 0 && p.h > 0;
    });
    return p;
  }
  void destroy(const Popout& p) {
    hostDestroyWindow(engine, p.id);
    popouts.erase(std::remove(popouts.begin(), popouts.end(), p.id), popouts.end());
  }
  void draw(const Popout& p) {
    hostSetFrameTexture(engine, p.id, colour, 0, 0, 1, 1);
    ASSERT_TRUE(engineRenderEvent(engine, p.id));
  }
  static void send(const Popout& p, UINT message, WPARAM buttons, int x, int y) {
    SendMessageW(p.content, message, buttons, MAKELPARAM(x, y));
  }
  // What the window presents now, as Wine rendered it; empty on failure.
  std::vector<uint32_t> capture(const Popout& p) {
    return presentAndCapture(p.w, p.h, [&] {
      draw(p);
      draw(p);
    });
  }
  std::vector<float> rotations(int record) {
    std::vector<float> angles;
    for (const InputEvent& e : recordEvents(record))
      if (e.kind == 6 && e.x == 7.0f) angles.push_back(e.y);
    return angles;
  }
};

// Pixels of a picture `width` wide within a rectangle, counted by a test.
template <class Test>
int countIn(const std::vector<uint32_t>& p, int width, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(p[size_t(y) * width + x]) ? 1 : 0;
  return n;
}
inline bool textWhite(uint32_t px) { return closeRgb(px, {255, 255, 255}, 40.0f); }
