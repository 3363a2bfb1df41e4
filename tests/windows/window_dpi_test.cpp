// Pop-out windows and display scale: the window thread makes its windows
// per-monitor DPI aware whatever the host thread's awareness, and on
// WM_DPICHANGED the window takes the suggested rectangle, tells the host the
// new client size, keeps mouse events fractions of it and records the DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "core/atomic_store.h"
#include "support/dll_host.h"
#include "support/registered_window.h"
#include "support/win_test_util.h"
#include "window/window_dpi_win32.h"
#include "window/window_procs_win32.h"

namespace {

struct PopoutDpi : ::testing::Test {
  DllHost host;
  int (*create)(const wchar_t*, int, int) = nullptr;
  void (*destroy)(int) = nullptr;
  void (*getSize)(int, int*, int*) = nullptr;
  int (*poll)(int, InputEvent*, int) = nullptr;
  int id = 0;

  void SetUp() override {
    ASSERT_TRUE(host.load());
    create = host.fn<decltype(create)>("KXPOPOUT_CreateWindow");
    destroy = host.fn<decltype(destroy)>("KXPOPOUT_DestroyWindow");
    getSize = host.fn<decltype(getSize)>("KXPOPOUT_GetWindowSize");
    poll = host.fn<decltype(poll)>("KXPOPOUT_PollInputEvents");
    ASSERT_TRUE(create && destroy && getSize && poll);
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    if (id) destroy(id);
    Sleep(100);  // the window thread returns out of the library before it unloads
  }
  HWND open(const wchar_t* title) {
    id = create(title, 640, 480);
    HWND frame = id ? FindWindowW(L"VantorNative_FloatWindow", title) : nullptr;
    within(2000, [&] {
      return frame && IsWindowVisible(frame) &&
             FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr);
    });
    return frame;
  }
  std::pair<int, int> size() const {
    int w = -1, h = -1;
    getSize(id, &w, &h);
    return {w, h};
  }
};

bool perMonitorAware(HWND hwnd) {
  const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(hwnd);
  return AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) ||
         AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

TEST_F(PopoutDpi, WindowsArePerMonitorAwareWhateverTheHostThreadIs) {
  for (DPI_AWARENESS_CONTEXT hostContext :
       {DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE}) {
    const DPI_AWARENESS_CONTEXT before = SetThreadDpiAwarenessContext(hostContext);
    HWND frame = open(L"vn dpi aware");
    SetThreadDpiAwarenessContext(before);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(perMonitorAware(frame));
    EXPECT_TRUE(perMonitorAware(FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr)));
    destroy(id);
    id = 0;
  }
}

// Wine 8 refuses per-monitor v2 and starts every thread per-monitor aware,
// so the windows above cannot show the first form being taken: a thread set
// unaware here can.
TEST(DpiAwareness, AnUnawareThreadBecomesPerMonitorAwareWithOrWithoutV2) {
  const DPI_AWARENESS_CONTEXT before = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
  ASSERT_NE(before, nullptr);
  makeThreadPerMonitorDpiAware();
  const DPI_AWARENESS_CONTEXT now = GetThreadDpiAwarenessContext();
  SetThreadDpiAwarenessContext(before);
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(now), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(DpiAwareness, AWindowThatIsGoneReadsNinetySix) {
  HWND gone = CreateWindowExW(0, L"STATIC", L"vn gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(windowDpi(gone), 96);
}

TEST_F(PopoutDpi, DpiChangeTakesTheSuggestedRectangleAndKeepsFractionalEvents) {
  HWND frame = open(L"vn dpi change");
  ASSERT_NE(frame, nullptr);
  HWND content = FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr);
  RECT client;
  GetClientRect(frame, &client);
  ASSERT_EQ(size(), std::make_pair(int(client.right), int(client.bottom)));

  // moved onto a 150 % monitor: the system suggests a rectangle half as large again
  RECT suggested{150, 100, 150 + 960, 100 + 720};
  SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT outer;
  GetWindowRect(frame, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);
  GetClientRect(frame, &client);
  const int w = client.right, h = client.bottom;
  EXPECT_GT(w, 640);
  EXPECT_EQ(size(), std::make_pair(w, h));
  RECT inner;
  GetClientRect(content, &inner);
  EXPECT_EQ(inner.right, w);
  EXPECT_EQ(inner.bottom, h);

  InputEvent drained[256];
  poll(id, drained, 256);
  SendMessageW(content, WM_MOUSEMOVE, 0, MAKELPARAM(w / 2, h / 4));
  SendMessageW(content, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w, h));
  SendMessageW(content, WM_LBUTTONUP, 0, MAKELPARAM(w, h));
  InputEvent got[8];
  ASSERT_EQ(poll(id, got, 8), 3);
  EXPECT_FLOAT_EQ(got[0].x, float(w / 2) / w);
  EXPECT_FLOAT_EQ(got[0].y, float(h / 4) / h);
  EXPECT_FLOAT_EQ(got[1].x, 1.0f);
  EXPECT_FLOAT_EQ(got[1].y, 1.0f);
}

// The procedure itself, bound to a record of this test: the DPI it records.
struct DpiRecord : RegisteredWindowTest {
  HWND hwnd = nullptr;
  void SetUp() override {
    RegisteredWindowTest::SetUp();
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = frameWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"vn dpi record";
    RegisterClassExW(&wc);  // the second test finds it registered
    hwnd = CreateWindowExW(0, L"vn dpi record", L"", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr,
                           nullptr, wc.hInstance, reinterpret_cast<void*>(static_cast<intptr_t>(id)));
  }
  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
    // WM_DESTROY ended "the window thread's" loop: that is this thread
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    RegisteredWindowTest::TearDown();
  }
};

TEST_F(DpiRecord, IsNinetySixUntilAChangeSetsIt) {
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(w->nativeWindow->dpi.load(), 96);
  struct Step {
    WPARAM wParam;
    bool withRect;
    int expected;
  } steps[] = {
      {MAKEWPARAM(192, 192), true, 192},
      {MAKEWPARAM(120, 120), false, 120},  // no rectangle: the DPI alone
      {0, true, 120},                      // no DPI: kept
  };
  for (const Step& s : steps) {
    RECT suggested{20, 30, 20 + 500, 30 + 350};
    SendMessageW(hwnd, WM_DPICHANGED, s.wParam, s.withRect ? reinterpret_cast<LPARAM>(&suggested) : 0);
    EXPECT_EQ(w->nativeWindow->dpi.load(), s.expected);
  }
  RECT outer;
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, 20);
  EXPECT_EQ(outer.right - outer.left, 500);
}

}  // namespace
