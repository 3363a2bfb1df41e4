// Where pop-out windows open on the monitors Wine reports, through the built
// DLL: saved rectangles above the primary monitor, left of it, in a gap,
// with only windowX, and from windows closed minimised or maximised. Each
// must open with its title bar on a monitor and a client area that is not
// empty. tests/scripts/two_monitors.sh runs this suite again on three
// monitors of different sizes; the main run sees Wine's one.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/dll_host.h"
#include "windows/dll_suite.h"
#include "support/win_test_util.h"

namespace {

std::vector<MONITORINFO> monitors() {
  std::vector<MONITORINFO> out;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(m, &info)) reinterpret_cast<std::vector<MONITORINFO>*>(data)->push_back(info);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

MONITORINFO primaryMonitor() {
  for (const MONITORINFO& m : monitors())
    if (m.dwFlags & MONITORINFOF_PRIMARY) return m;
  return MONITORINFO{};
}

bool inside(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The middle of the title bar, on a monitor's work area.
bool titleBarOnAMonitor(HWND frame) {
  RECT outer, client;
  GetWindowRect(frame, &outer);
  GetClientRect(frame, &client);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  const POINT title{(outer.left + outer.right) / 2, (outer.top + origin.y) / 2};
  for (const MONITORINFO& m : monitors())
    if (PtInRect(&m.rcWork, title)) return true;
  return false;
}

// A point in the monitors' bounding box that no monitor covers, with room
// for a title bar; with no such gap, a point beyond the last monitor.
POINT gapPoint() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  for (int y = top; y + 40 <= bottom; y += 20) {
    for (int x = left; x + 240 <= right; x += 20) {
      const RECT room{x - 20, y - 20, x + 240, y + 40};
      bool free = true;
      for (const MONITORINFO& m : monitors()) {
        RECT overlap;
        if (IntersectRect(&overlap, &room, &m.rcMonitor)) free = false;
      }
      if (free) return POINT{x, y};
    }
  }
  return POINT{right + 100, top + 100};
}

struct PopoutPlacement : DllSuite<PopoutPlacement> {
  int (*create)(const wchar_t*, int, int) = nullptr;
  void (*destroy)(int) = nullptr;
  void (*getSize)(int, int*, int*) = nullptr;
  std::wstring mods = exeFolder() + L"Mods\\";
  std::wstring folder = mods + L"Vantor\\";
  std::wstring file = folder + L"popout_window.ini";
  std::vector<int> ids;

  void SetUp() override {
    const DllHost& host = *suiteLoad();
    create = host.fn<decltype(create)>("KXPOPOUT_CreateWindow");
    destroy = host.fn<decltype(destroy)>("KXPOPOUT_DestroyWindow");
    getSize = host.fn<decltype(getSize)>("KXPOPOUT_GetWindowSize");
    ASSERT_TRUE(create && destroy && getSize);
    CreateDirectoryW(mods.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    for (int id : ids) destroy(id);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(mods.c_str());
  }
  void writeSettings(const std::string& lines) {
    std::ofstream(file.c_str(), std::ios::binary) << lines;
  }
  // A shown window with its content window.
  HWND open(const wchar_t* title, int& id) {
    id = create(title, 640, 480);
    if (id == 0) return nullptr;
    ids.push_back(id);
    HWND frame = FindWindowW(L"VantorNative_FloatWindow", title);
    within(2000, [&] {
      return frame && IsWindowVisible(frame) &&
             FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr);
    });
    return frame;
  }
  // Title bar on a monitor, a client area that is not empty, the host told
  // its size; and when a saved rectangle's title bar lies on a monitor, the
  // window is exactly there.
  void expectUsable(HWND frame, int id, const RECT* saved, const char* what) {
    ASSERT_NE(frame, nullptr) << what;
    EXPECT_TRUE(titleBarOnAMonitor(frame)) << what;
    RECT client, outer;
    GetClientRect(frame, &client);
    GetWindowRect(frame, &outer);
    EXPECT_GT(client.right, 0) << what;
    EXPECT_GT(client.bottom, 0) << what;
    int w = 0, h = 0;
    getSize(id, &w, &h);
    EXPECT_EQ(w, client.right) << what;
    EXPECT_EQ(h, client.bottom) << what;
    if (!saved) return;
    const RECT title{saved->left, saved->top, saved->right, saved->top + GetSystemMetrics(SM_CYCAPTION)};
    bool savedOnScreen = false;
    for (const MONITORINFO& m : monitors()) savedOnScreen |= inside(m.rcWork, title);
    if (savedOnScreen) {
      EXPECT_EQ(outer.left, saved->left) << what;
      EXPECT_EQ(outer.top, saved->top) << what;
      EXPECT_EQ(outer.right, saved->right) << what;
      EXPECT_EQ(outer.bottom, saved->bottom) << what;
    }
  }
};

// The two-monitor run names the count it set up, so it cannot pass on one.
TEST_F(PopoutPlacement, TheMonitorsAreThoseTheRunSetUp) {
  if (const char* expected = std::getenv("VN_EXPECT_MONITORS")) {
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), std::atoi(expected));
    EXPECT_EQ(int(monitors().size()), std::atoi(expected));
  }
  EXPECT_NE(primaryMonitor().cbSize, 0u);
}

TEST_F(PopoutPlacement, SavedPositionsOpenWithTheTitleBarOnAMonitor) {
  const RECT primary = primaryMonitor().rcWork;
  const POINT gap = gapPoint();
  struct Case {
    const char* what;
    int x, y;  // INT_MIN: no such line
  } cases[] = {
      {"above the primary monitor", primary.left + 100, primary.top - 500},
      {"left of the primary monitor", primary.left - 700, primary.top + 100},
      {"only windowX", primary.left + 100, INT_MIN},
      {"in a gap between monitors", gap.x, gap.y},
      {"minimised by an earlier version", -32000, -32000},
  };
  for (const Case& c : cases) {
    const bool minimised = c.x == -32000;
    const int width = minimised ? 160 : 700, height = minimised ? 24 : 500;
    std::string lines;
    if (c.x != INT_MIN) lines += "windowX=" + std::to_string(c.x) + "\r\n";
    if (c.y != INT_MIN) lines += "windowY=" + std::to_string(c.y) + "\r\n";
    lines += "windowWidth=" + std::to_string(width) + "\r\nwindowHeight=" + std::to_string(height) + "\r\n";
    writeSettings(lines);
    int id = 0;
    HWND frame = open(L"vn placed", id);
    const RECT saved{c.x, c.y, c.x + width, c.y + height};
    expectUsable(frame, id, c.y == INT_MIN ? nullptr : &saved, c.what);
    if (minimised) {
      RECT outer;
      GetWindowRect(frame, &outer);
      EXPECT_EQ(outer.right - outer.left, 640) << "the requested size";
      EXPECT_EQ(outer.bottom - outer.top, 480);
    }
    destroy(id);
    ids.clear();
  }
}

// Closed minimised or maximised, a window saves its restored rectangle, and
// the next one opens there.
TEST_F(PopoutPlacement, AWindowClosedMinimisedOrMaximisedReopensRestored) {
  const RECT primary = primaryMonitor().rcWork;
  const RECT restored{primary.left + 90, primary.top + 110, primary.left + 790, primary.top + 610};
  for (int show : {SW_MINIMIZE, SW_MAXIMIZE}) {
    const char* what = show == SW_MINIMIZE ? "closed minimised" : "closed maximised";
    DeleteFileW(file.c_str());
    int id = 0;
    HWND frame = open(L"vn closing", id);
    ASSERT_NE(frame, nullptr);
    SetWindowPos(frame, nullptr, restored.left, restored.top, restored.right - restored.left,
                 restored.bottom - restored.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(frame, show);
    EXPECT_TRUE(within(2000, [&] { return show == SW_MINIMIZE ? IsIconic(frame) : IsZoomed(frame); }))
        << what;
    SendMessageW(frame, WM_CLOSE, 0, 0);
    const std::string expected = "windowX=" + std::to_string(restored.left) +
                                 "\r\nwindowY=" + std::to_string(restored.top) +
                                 "\r\nwindowWidth=700\r\nwindowHeight=500\r\n";
    EXPECT_EQ(readBytes(file).rfind(expected, 0), 0u) << what << ":\n" << readBytes(file);
    destroy(id);
    ids.clear();

    HWND reopened = open(L"vn reopened", id);
    expectUsable(reopened, id, &restored, what);
    EXPECT_FALSE(IsIconic(reopened) || IsZoomed(reopened)) << what;
    destroy(id);
    ids.clear();
  }
}

}  // namespace
