// The settings file as players, editors and crashes leave it, read by pop-out
// windows of the built DLL: huge files, byte order marks, UTF-16, values no
// float holds, a NUL in the middle. Each must open the window in its normal
// time, where the file's readable lines say, and report the restored view.
// Also: the size the host reads right after create is the window's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/dll_host.h"
#include "windows/dll_suite.h"
#include "support/win_test_util.h"

namespace {

constexpr int kRequestedWidth = 500, kRequestedHeight = 400;

struct PersistedState {
  int follow = -1, sync = -1;
  float rotation = -1.0f, zoom = -1.0f;
};

struct SettingsThroughTheDll : DllSuite<SettingsThroughTheDll> {
  int (*create)(const wchar_t*, int, int) = nullptr;
  void (*destroy)(int) = nullptr;
  void (*getSize)(int, int*, int*) = nullptr;
  void (*getState)(int, int*, int*, float*, float*) = nullptr;
  std::wstring mods = exeFolder() + L"Mods\\";
  std::wstring folder = mods + L"Vantor\\";
  std::wstring file = folder + L"popout_window.ini";

  void SetUp() override {
    const DllHost& host = *suiteLoad();
    create = host.fn<decltype(create)>("KXPOPOUT_CreateWindow");
    destroy = host.fn<decltype(destroy)>("KXPOPOUT_DestroyWindow");
    getSize = host.fn<decltype(getSize)>("KXPOPOUT_GetWindowSize");
    getState = host.fn<decltype(getState)>("KXPOPOUT_GetPersistedState");
    ASSERT_TRUE(create && destroy && getSize && getState);
    CreateDirectoryW(mods.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    // keep the real pointer away from the windows
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(mods.c_str());
  }
  // The bytes, then as many zero bytes as make the file `size` long: the
  // system extends it without writing them (a sparse file where it can).
  bool writeFile(const std::string& bytes, long long size = 0) {
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    if (ok && size > static_cast<long long>(bytes.size())) {
      LARGE_INTEGER end;
      end.QuadPart = size;
      ok = SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f);
    }
    return CloseHandle(f) && ok;
  }
  PersistedState state(int id) {
    PersistedState s;
    getState(id, &s.follow, &s.sync, &s.rotation, &s.zoom);
    return s;
  }
};

std::string utf16(const std::string& ascii, bool bigEndian, bool mark = true) {
  std::string out = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

std::string everyKey(const std::string& value) {
  std::string out;
  for (const char* key : {"windowX", "windowY", "windowWidth", "windowHeight", "alwaysOnTop",
                          "followPlayer", "syncRotation", "mapRotation", "mapZoom"})
    out += std::string(key) + "=" + value + "\r\n";
  return out;
}

// What the library itself writes, with a position on the screen Wine shows.
const std::string kNineLines =
    "windowX=150\r\nwindowY=160\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=1\r\n"
    "followPlayer=1\r\nsyncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n";

struct Placement {
  bool saved;  // at the saved rectangle; else the requested size where the system puts it
  int x, y, width, height;
  bool topmost;
};

TEST_F(SettingsThroughTheDll, WhateverTheFileHoldsTheWindowOpensInItsNormalTime) {
  using namespace std::string_literals;
  const Placement savedRect{true, 150, 160, 610, 430, true};
  const Placement requested{false, 0, 0, kRequestedWidth, kRequestedHeight, false};
  const PersistedState savedView{1, 1, 45.5f, 777.0f}, defaults{0, 0, 0.0f, 500.0f};
  struct Case {
    const char* what;
    std::string bytes;
    long long size;  // 0: as long as the bytes
    Placement place;
    PersistedState view;
  } cases[] = {
      {"no file", "", -1, requested, defaults},
      {"the library's own", kNineLines, 0, savedRect, savedView},
      {"with the overlay's lines",
       kNineLines + "overlayX=40\r\noverlayY=110\r\noverlayWidth=520\r\noverlayHeight=330\r\noverlayCollapsed=1\r\n",
       0, savedRect, savedView},
      {"900 MB", kNineLines, 900LL << 20, requested, defaults},
      {"50 MB on one line", kNineLines + std::string(50 << 20, 'x'), 0, requested, defaults},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + kNineLines, 0, savedRect, savedView},
      {"UTF-16 LE with a mark", utf16(kNineLines, false), 0, savedRect, savedView},
      {"UTF-16 BE with a mark", utf16(kNineLines, true), 0, savedRect, savedView},
      {"UTF-16 LE, no mark", utf16(kNineLines, false, false), 0, savedRect, savedView},
      {"UTF-16 BE, no mark", utf16(kNineLines, true, false), 0, savedRect, savedView},
      {"NaN in every key", everyKey("nan"), 0, requested, defaults},
      {"infinity in every key", everyKey("inf"), 0, requested, defaults},
      {"1e999 in every key", everyKey("1e999"), 0, requested, defaults},
      {"a NUL in the middle",
       "windowX=150\r\nwindowY=16\0"
       "0\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=1\r\nfollow\0Player=1\r\n"
       "syncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n"s,
       0, {true, 150, 16, 610, 430, true}, {0, 1, 45.5f, 777.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(file.c_str());
    if (c.size >= 0) ASSERT_TRUE(writeFile(c.bytes, c.size));
    const auto started = std::chrono::steady_clock::now();
    const int id = create(L"vn settings case", kRequestedWidth, kRequestedHeight);
    const auto took = std::chrono::steady_clock::now() - started;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    printf("%-22s create took %lld ms\n", c.what, ms);
    EXPECT_NE(id, 0);
    if (id == 0) continue;
    // Far below create's 5 s start wait, which a file read whole used up.
    EXPECT_LT(ms, 2500);
    HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"vn settings case");
    ASSERT_NE(frame, nullptr);
    // the thread sets "Always on Top" and shows the window after create returned
    EXPECT_TRUE(within(2000, [&] { return IsWindowVisible(frame) != FALSE; }));
    RECT outer;
    GetWindowRect(frame, &outer);
    EXPECT_EQ(outer.right - outer.left, c.place.width);
    EXPECT_EQ(outer.bottom - outer.top, c.place.height);
    if (c.place.saved) {
      EXPECT_EQ(outer.left, c.place.x);
      EXPECT_EQ(outer.top, c.place.y);
    } else {
      EXPECT_FALSE(outer.left == 150 && outer.top == 160) << "the file's position was used";
    }
    EXPECT_EQ((GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.place.topmost);
    const PersistedState view = state(id);
    EXPECT_EQ(view.follow, c.view.follow);
    EXPECT_EQ(view.sync, c.view.sync);
    EXPECT_EQ(view.rotation, c.view.rotation);
    EXPECT_EQ(view.zoom, c.view.zoom);
    destroy(id);  // saves: the next window reads what this one wrote
    const std::string rewritten = readBytes(file);
    EXPECT_EQ(rewritten.substr(0, 8), "windowX=") << "the file was not replaced";
    EXPECT_LT(rewritten.size(), 300u);
  }
}

// The host reads the size right after create: it must be the client area of
// the window that opened (a saved size, or the frame taken from the request),
// not the outer size asked for.
TEST_F(SettingsThroughTheDll, TheSizeRightAfterCreateIsTheClientArea) {
  for (bool withFile : {true, false}) {
    SCOPED_TRACE(withFile ? "saved size" : "no file");
    DeleteFileW(file.c_str());
    if (withFile) ASSERT_TRUE(writeFile("windowWidth=648\r\nwindowHeight=480\r\n"));
    const int id = create(L"vn size at once", kRequestedWidth, kRequestedHeight);
    ASSERT_NE(id, 0);
    int width = -1, height = -1;
    getSize(id, &width, &height);  // at once, as a host does
    HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"vn size at once");
    ASSERT_NE(frame, nullptr);
    RECT client, outer;
    GetClientRect(frame, &client);
    GetWindowRect(frame, &outer);
    EXPECT_EQ(outer.right - outer.left, withFile ? 648 : kRequestedWidth);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    destroy(id);
  }
}

}  // namespace
