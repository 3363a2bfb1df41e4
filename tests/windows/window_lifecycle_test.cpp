// Pop-out windows through the built DLL, called as the host calls it: ids and
// threads, sizes, mouse events, "Always on Top", the settings file on close
// and on destroy, late threads after both bounded waits, and a create/destroy
// stress with a second host thread polling.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <clocale>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/win_test_util.h"
#include "support/dll_host.h"
#include "windows/dll_suite.h"
#include "support/process_counts.h"

namespace {

// Xvfb runs no window manager, and Wine then waits 2 s for every visible
// managed window it unmaps. Unmanaged windows behave the same otherwise; set
// before the display driver loads, for this test program only.
struct UnmanagedUnderWine {
  UnmanagedUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\win_tests.exe\\X11 Driver",
                        0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
      RegCloseKey(key);
    }
  }
} unmanagedUnderWine;

struct PopoutApi {
  DllHost host;
  int (*create)(const wchar_t*, int, int) = nullptr;
  void (*destroy)(int) = nullptr;
  void (*getSize)(int, int*, int*) = nullptr;
  bool (*isOpen)(int) = nullptr;  // checked by the test that needs it
  void (*getState)(int, int*, int*, float*, float*) = nullptr;
  int (*poll)(int, InputEvent*, int) = nullptr;
  void (*setFollow)(int, bool) = nullptr;
  void (*setRotation)(int, float) = nullptr;
  void (*setZoom)(int, float) = nullptr;
  void (*setLocoList)(int, const wchar_t*) = nullptr;
  bool load() {
    if (!host.load()) return false;
    create = host.fn<decltype(create)>("KXPOPOUT_CreateWindow");
    destroy = host.fn<decltype(destroy)>("KXPOPOUT_DestroyWindow");
    getSize = host.fn<decltype(getSize)>("KXPOPOUT_GetWindowSize");
    isOpen = host.fn<decltype(isOpen)>("KXPOPOUT_IsWindowOpen");
    getState = host.fn<decltype(getState)>("KXPOPOUT_GetPersistedState");
    poll = host.fn<decltype(poll)>("KXPOPOUT_PollInputEvents");
    setFollow = host.fn<decltype(setFollow)>("KXPOPOUT_SetFollowPlayer");
    setRotation = host.fn<decltype(setRotation)>("KXPOPOUT_SetMapRotation");
    setZoom = host.fn<decltype(setZoom)>("KXPOPOUT_SetMapZoom");
    setLocoList = host.fn<decltype(setLocoList)>("KXPOPOUT_SetLocoList");
    return create && destroy && getSize && getState && poll && setFollow && setRotation &&
           setZoom && setLocoList;
  }
  std::pair<int, int> size(int id) const {
    int w = -1, h = -1;
    getSize(id, &w, &h);
    return {w, h};
  }
  std::vector<InputEvent> drain(int id) const {
    InputEvent out[256];
    const int n = poll(id, out, 256);
    return std::vector<InputEvent>(out, out + n);
  }
};

HWND frameOf(const wchar_t* title) { return FindWindowW(L"VantorNative_FloatWindow", title); }
HWND contentOf(HWND frame) { return FindWindowExW(frame, nullptr, L"VantorNative_Content", nullptr); }


bool isTopmost(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
bool menuChecked(HWND hwnd) {
  return (GetMenuState(GetSystemMenu(hwnd, FALSE), 9001, MF_BYCOMMAND) & MF_CHECKED) != 0;
}


// Some tests leave window threads running past destroy on purpose: the
// library stays loaded under them for the whole suite, and is given back
// once those threads have had time to return out of it.
struct PopoutWindows : DllSuite<PopoutWindows, 500> {
  PopoutApi api;
  std::wstring mods = exeFolder() + L"Mods\\";
  std::wstring folder = mods + L"Vantor\\";
  std::wstring file = folder + L"popout_window.ini";
  std::vector<int> ids;

  void SetUp() override {
    ASSERT_TRUE(api.load()) << "VantorNative.dll or its window exports are missing";
    removeSettings();
    // keep the real pointer away from the windows, so it adds no mouse events
    SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  }
  void TearDown() override {
    for (int id : ids) api.destroy(id);
    removeSettings();
    std::setlocale(LC_ALL, "C");
  }
  int open(const wchar_t* title, int width = 640, int height = 480) {
    const int id = api.create(title, width, height);
    if (id != 0) ids.push_back(id);
    return id;
  }
  // create returns once the top-level window exists; the thread then adds
  // the menu item, the content window and shows it
  HWND openShown(const wchar_t* title, int& id, int width = 640, int height = 480) {
    id = open(title, width, height);
    HWND frame = frameOf(title);
    if (id == 0 || !frame) return nullptr;
    within(2000, [&] {
      RECT client;
      GetClientRect(frame, &client);
      return IsWindowVisible(frame) && contentOf(frame) &&
             api.size(id) == std::make_pair(int(client.right), int(client.bottom));
    });
    return frame;
  }
  void makeSettingsFolder() {
    CreateDirectoryW(mods.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void removeSettings() {
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(mods.c_str());
  }
};

TEST_F(PopoutWindows, TwoWindowsHaveConsecutiveIdsOwnThreadsAndCloseIndependently) {
  int a = 0, b = 0;
  HWND frameA = openShown(L"vn two A", a);
  HWND frameB = openShown(L"vn two B", b);
  ASSERT_NE(a, 0);
  ASSERT_EQ(b, a + 1);
  ASSERT_TRUE(frameA && frameB);
  const DWORD threadA = GetWindowThreadProcessId(frameA, nullptr);
  const DWORD threadB = GetWindowThreadProcessId(frameB, nullptr);
  EXPECT_NE(threadA, threadB);
  EXPECT_NE(threadA, GetCurrentThreadId());
  EXPECT_EQ(GetWindowThreadProcessId(contentOf(frameA), nullptr), threadA);

  PostMessageW(frameA, WM_CLOSE, 0, 0);  // the user closes A
  EXPECT_TRUE(within(2000, [&] { return api.size(a) == std::make_pair(0, 0); }));
  EXPECT_TRUE(within(2000, [&] { return !IsWindow(frameA); }));
  // B is untouched: it still reports its size and turns messages into events
  RECT client;
  GetClientRect(frameB, &client);
  EXPECT_EQ(api.size(b), std::make_pair(int(client.right), int(client.bottom)));
  api.drain(b);
  SendMessageW(contentOf(frameB), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(api.drain(b).size(), 1u);
  // A's id is still registered: setters store, the view reads back
  api.setZoom(a, 123.0f);
  int follow, sync;
  float rotation, zoom;
  api.getState(a, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(zoom, 123.0f);
}

LRESULT CALLBACK refuseFrameCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
    if (lstrcmpW(name, L"VantorNative_FloatWindow") == 0) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PopoutWindows, AFailedCreateUsesUpItsIdAndTheNextWindowGetsTheNextOne) {
  const int first = open(L"vn fail first");
  ASSERT_NE(first, 0);
  HHOOK hook = SetWindowsHookExW(WH_CBT, refuseFrameCreation, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  const auto started = std::chrono::steady_clock::now();
  const int failed = open(L"vn fail refused");
  const auto took = std::chrono::steady_clock::now() - started;
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(failed, 0);
  EXPECT_LT(took, std::chrono::milliseconds(4000)) << "the thread's failure was not reported";
  EXPECT_EQ(frameOf(L"vn fail refused"), nullptr);
  EXPECT_EQ(api.size(first + 1), std::make_pair(0, 0));
  const int next = open(L"vn fail next");
  EXPECT_EQ(next, first + 2);
  EXPECT_NE(frameOf(L"vn fail next"), nullptr);
}

DWORD slowCreationMs = 0;
LRESULT CALLBACK delayFrameCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
    if (lstrcmpW(name, L"VantorNative_FloatWindow") == 0) Sleep(slowCreationMs);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The thread creates its window after create gave up at 5000 ms: it must
// destroy it itself, and touch nothing create has let go of.
TEST_F(PopoutWindows, ALateThreadDestroysTheWindowItCreatesAfterCreateGaveUp) {
  slowCreationMs = 5600;
  HHOOK hook = SetWindowsHookExW(WH_CBT, delayFrameCreation, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  const auto started = std::chrono::steady_clock::now();
  const int late = open(L"vn late");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(late, 0);
  EXPECT_GE(took, std::chrono::milliseconds(4900));
  EXPECT_LT(took, std::chrono::milliseconds(7600));
  EXPECT_TRUE(within(3000, [] { return frameOf(L"vn late") == nullptr; }));
  Sleep(200);
  EXPECT_EQ(frameOf(L"vn late"), nullptr);
  UnhookWindowsHookEx(hook);
  EXPECT_NE(open(L"vn after late"), 0);
}

// A window thread that outlives destroy's 2000 ms wait still closes its
// window (and saves) on a record nobody else holds any more.
TEST_F(PopoutWindows, AThreadOutlivingDestroyFinishesOnItsOwnRecord) {
  makeSettingsFolder();
  const int id = api.create(L"vn slow close", 500, 400);
  ASSERT_NE(id, 0);
  HWND frame = frameOf(L"vn slow close");
  api.setZoom(id, 4321.0f);
  messageHold() = MessageHold{WM_CLOSE, 2600};
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, holdOnMessage, nullptr,
                                 GetWindowThreadProcessId(frame, nullptr));
  ASSERT_NE(hook, nullptr);
  const auto started = std::chrono::steady_clock::now();
  api.destroy(id);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_EQ(api.size(id), std::make_pair(0, 0));
  EXPECT_TRUE(within(3000, [&] { return !IsWindow(frame); }));
  UnhookWindowsHookEx(hook);
  EXPECT_NE(readBytes(file).find("mapZoom=4321.0\r\n"), std::string::npos);
}

TEST_F(PopoutWindows, WindowSizeIsTheClientSizeAndZeroWhileMinimisedClosedOrUnknown) {
  int id = 0;
  HWND frame = openShown(L"vn size", id, 700, 500);
  ASSERT_NE(id, 0);
  RECT client, outer;
  GetClientRect(frame, &client);
  GetWindowRect(frame, &outer);
  EXPECT_EQ(outer.right - outer.left, 700);
  EXPECT_EQ(outer.bottom - outer.top, 500);
  EXPECT_EQ(api.size(id), std::make_pair(int(client.right), int(client.bottom)));
  RECT content;
  GetClientRect(contentOf(frame), &content);
  EXPECT_EQ(content.right, client.right);
  EXPECT_EQ(content.bottom, client.bottom);

  SetWindowPos(frame, nullptr, 0, 0, 820, 610, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame, &client);
  EXPECT_EQ(api.size(id), std::make_pair(int(client.right), int(client.bottom)));
  GetClientRect(contentOf(frame), &content);
  EXPECT_EQ(content.right, client.right);

  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_TRUE(within(2000, [&] { return api.size(id) == std::make_pair(0, 0); }));
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(within(2000, [&] { return api.size(id) == std::make_pair(int(client.right),
                                                                        int(client.bottom)); }));
  SendMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(api.size(id), std::make_pair(0, 0));
  for (int unknown : {0, -1, 999999}) EXPECT_EQ(api.size(unknown), std::make_pair(0, 0));
}

// The file as another program sees it, read without keeping a save from
// replacing it meanwhile.
std::string readShared(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  char buffer[512];
  DWORD got = 0;
  const bool ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  return ok ? std::string(buffer, got) : std::string();
}

// The game keeps every core busy (eight threads at least) when the player
// closes a window: within 50 ms of WM_CLOSE the host must see it closed and
// the file must hold its settings, whatever may wait after that. A scanner
// that has the file open when the close comes (as indexers and virus
// scanners do) delays the file's replacement, never the close.
TEST_F(PopoutWindows, ThePlayersCloseSavesAndClosesWithinMillisecondsWhileEveryCoreIsBusy) {
  ASSERT_NE(api.isOpen, nullptr) << "KXPOPOUT_IsWindowOpen is not exported";
  makeSettingsFolder();
  std::atomic<bool> spinning{true};
  std::vector<std::thread> busy;
  const unsigned threads = std::max(8u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < threads; ++i)
    busy.emplace_back([&] {
      volatile unsigned sink = 0;
      while (spinning.load(std::memory_order_relaxed)) sink = sink + 1;
    });
  struct Case {
    const char* name;
    DWORD scannerHoldsMs;  // 0: nobody else has the file open
  } cases[] = {{"every core busy", 0}, {"every core busy, a scanner reading the file", 150}};
  struct Took {
    std::string name;
    long long closed = -1, saved = -1;
    DWORD scanner = 0;
  };
  std::vector<Took> closes;
  int round = 0;
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      ++round;
      const std::wstring title = L"vn busy close " + std::to_wstring(round);
      int id = 0;
      HWND frame = openShown(title.c_str(), id, 600, 420);
      ASSERT_TRUE(frame);
      const float zoom = 1000.0f + round;
      api.setZoom(id, zoom);
      Sleep(300);  // the player closes it a while after it opened
      char line[32];
      snprintf(line, sizeof line, "mapZoom=%.1f\r\n", zoom);
      HANDLE scanner = INVALID_HANDLE_VALUE;
      if (c.scannerHoldsMs) {
        scanner = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(scanner, INVALID_HANDLE_VALUE) << "no file left by the close before";
      }
      Took took;
      took.name = c.name;
      took.scanner = c.scannerHoldsMs;
      const auto start = std::chrono::steady_clock::now();
      PostMessageW(frame, WM_CLOSE, 0, 0);
      while ((took.closed < 0 || took.saved < 0) &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start).count();
        if (scanner != INVALID_HANDLE_VALUE && ms >= c.scannerHoldsMs) {
          CloseHandle(scanner);
          scanner = INVALID_HANDLE_VALUE;
        }
        if (took.closed < 0 && !api.isOpen(id)) took.closed = ms;
        if (took.saved < 0 && readShared(file).find(line) != std::string::npos) took.saved = ms;
        Sleep(1);
      }
      if (scanner != INVALID_HANDLE_VALUE) CloseHandle(scanner);
      closes.push_back(took);
      within(3000, [&] { return !IsWindow(frame); });
    }
  }
  spinning = false;
  for (std::thread& t : busy) t.join();
  for (const Took& t : closes) {
    printf("%s (%u threads): closed for the host after %lld ms, saved after %lld ms\n",
           t.name.c_str(), threads, t.closed, t.saved);
    EXPECT_GE(t.closed, 0) << t.name << ": never closed for the host";
    EXPECT_GE(t.saved, 0) << t.name << ": never saved";
    EXPECT_LT(t.closed, 50) << t.name;
    EXPECT_LT(t.saved, static_cast<long long>(t.scanner) + 50) << t.name;
  }
}

// Minimised, a window reports 0 by 0 as a closed one does: only the open
// state tells the host whether to free it.
TEST_F(PopoutWindows, OpenFromCreateThroughMinimiseUntilThePlayerClosesOrTheHostDestroys) {
  ASSERT_NE(api.isOpen, nullptr) << "KXPOPOUT_IsWindowOpen is not exported";
  int id = 0;
  HWND frame = openShown(L"vn open", id);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(api.isOpen(id));
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_TRUE(within(2000, [&] { return api.size(id) == std::make_pair(0, 0); }));
  EXPECT_TRUE(api.isOpen(id)) << "minimised taken for closed";
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(within(2000, [&] { return api.size(id).first > 0; }));
  EXPECT_TRUE(api.isOpen(id));
  PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);  // the player's close
  EXPECT_TRUE(within(2000, [&] { return !api.isOpen(id); }));
  EXPECT_TRUE(within(3000, [&] { return !IsWindow(frame); }));
  EXPECT_FALSE(api.isOpen(id)) << "still registered, and closed";

  int other = 0;
  openShown(L"vn open other", other);
  ASSERT_NE(other, 0);
  EXPECT_TRUE(api.isOpen(other));
  api.destroy(other);
  EXPECT_FALSE(api.isOpen(other)) << "destroyed by the host";
  for (int unknown : {0, -1, 999999}) EXPECT_FALSE(api.isOpen(unknown)) << unknown;
}

TEST_F(PopoutWindows, MouseMessagesReachTheHostAsEventsWithFractionalPositions) {
  int id = 0;
  HWND frame = openShown(L"vn mouse", id);
  ASSERT_NE(id, 0);
  HWND content = contentOf(frame);
  ASSERT_NE(content, nullptr);
  RECT client;
  GetClientRect(frame, &client);
  const int w = client.right, h = client.bottom;
  const int cx = w / 2, cy = h / 2;
  const float fx = float(cx) / w, fy = float(cy) / h;
  SetWindowPos(frame, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(50);  // whatever the pointer caused on showing has arrived
  api.drain(id);

  struct Step {
    UINT message;
    WPARAM wParam;
    int x, y;  // client pixels (the wheel's are turned into screen pixels)
    int kind;
    float ex, ey, value;
  } steps[] = {
      {WM_MOUSEMOVE, 0, cx, cy, 0, fx, fy, 0.0f},
      {WM_LBUTTONDOWN, MK_LBUTTON, cx, cy, 1, fx, fy, 0.0f},
      {WM_MOUSEMOVE, MK_LBUTTON, w + w / 2, cy, 0, 1.5f, fy, 0.0f},  // dragged past the edge
      {WM_LBUTTONUP, 0, w + w / 2, cy, 2, 1.5f, fy, 0.0f},
      {WM_RBUTTONDOWN, MK_RBUTTON, 0, 0, 3, 0.0f, 0.0f, 0.0f},
      {WM_RBUTTONUP, 0, 0, 0, 4, 0.0f, 0.0f, 0.0f},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), cx, cy, 5, fx, fy, 1.0f},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), cx, cy, 5, fx, fy, -1.0f},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 60), cx, cy, 5, fx, fy, 0.5f},
      {WM_MOUSEMOVE, 0, -10, -20, 0, -10.0f / w, -20.0f / h, 0.0f},
  };
  for (const Step& s : steps) {
    POINT p{s.x, s.y};
    if (s.message == WM_MOUSEWHEEL) ClientToScreen(frame, &p);
    SendMessageW(content, s.message, s.wParam, MAKELPARAM(WORD(short(p.x)), WORD(short(p.y))));
    GUITHREADINFO gui = {sizeof gui};
    GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &gui);
    const bool held = s.message == WM_LBUTTONDOWN || s.message == WM_RBUTTONDOWN ||
                      (s.message == WM_MOUSEMOVE && s.wParam == MK_LBUTTON);
    EXPECT_EQ(gui.hwndCapture, held ? frame : nullptr) << "message " << s.message;

    const std::vector<InputEvent> got = api.drain(id);
    ASSERT_EQ(got.size(), 1u) << "message " << s.message;
    EXPECT_EQ(got[0].kind, s.kind);
    EXPECT_FLOAT_EQ(got[0].x, s.ex) << "message " << s.message;
    EXPECT_FLOAT_EQ(got[0].y, s.ey) << "message " << s.message;
    EXPECT_FLOAT_EQ(got[0].value, s.value);
  }
  // sent to the top-level window itself, the same
  SendMessageW(frame, WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
  const std::vector<InputEvent> direct = api.drain(id);
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_FLOAT_EQ(direct[0].x, fx);
}

TEST_F(PopoutWindows, AlwaysOnTopTogglesAndFollowsThePrivateMessage) {
  int id = 0;
  HWND frame = openShown(L"vn top", id);
  ASSERT_NE(id, 0);
  HMENU menu = GetSystemMenu(frame, FALSE);
  wchar_t label[32] = {};
  GetMenuStringW(menu, 9001, label, 32, MF_BYCOMMAND);
  EXPECT_STREQ(label, L"Always on Top");

  const bool first = isTopmost(frame);
  EXPECT_FALSE(first);
  EXPECT_EQ(menuChecked(frame), first);
  SendMessageW(frame, WM_SYSCOMMAND, 9001, 0);
  EXPECT_EQ(isTopmost(frame), !first);
  EXPECT_EQ(menuChecked(frame), !first);
  SendMessageW(frame, WM_SYSCOMMAND, 9001, 0);
  EXPECT_EQ(isTopmost(frame), first);
  EXPECT_EQ(menuChecked(frame), first);

  SendMessageW(frame, WM_APP + 1, 1, 0);
  EXPECT_TRUE(isTopmost(frame));
  EXPECT_TRUE(menuChecked(frame));
  SendMessageW(frame, WM_APP + 1, 0, 0);
  EXPECT_FALSE(isTopmost(frame));
  EXPECT_FALSE(menuChecked(frame));
}

TEST_F(PopoutWindows, ClosingSavesThePlacementAndTheNextWindowRestoresIt) {
  makeSettingsFolder();
  ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  const int first = api.create(L"vn persist 1", 640, 480);
  ASSERT_NE(first, 0);
  HWND frame = frameOf(L"vn persist 1");
  SetWindowPos(frame, nullptr, 100, 120, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(frame, WM_APP + 1, 1, 0);
  api.setFollow(first, true);
  api.setRotation(first, 33.5f);
  api.setZoom(first, 812.3f);
  RECT outer;
  GetWindowRect(frame, &outer);
  ASSERT_EQ(outer.left, 100);
  PostMessageW(frame, WM_CLOSE, 0, 0);  // the user closes it
  ASSERT_TRUE(within(2000, [&] { return api.size(first) == std::make_pair(0, 0); }));
  EXPECT_EQ(readBytes(file),
            "windowX=100\r\nwindowY=120\r\nwindowWidth=700\r\nwindowHeight=500\r\n"
            "alwaysOnTop=1\r\nfollowPlayer=1\r\nsyncRotation=0\r\nmapRotation=33.50\r\n"
            "mapZoom=812.3\r\n");
  api.destroy(first);  // already closed: nothing more is saved
  api.destroy(first);

  int second = 0;
  HWND reopened = openShown(L"vn persist 2", second, 300, 200);
  ASSERT_EQ(second, first + 1);
  GetWindowRect(reopened, &outer);
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 120);
  EXPECT_EQ(outer.right - outer.left, 700);
  EXPECT_EQ(outer.bottom - outer.top, 500);
  EXPECT_TRUE(isTopmost(reopened));
  EXPECT_TRUE(menuChecked(reopened));
  int follow = -1, sync = -1;
  float rotation = -1, zoom = -1;
  api.getState(second, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 1);
  EXPECT_EQ(sync, 0);
  EXPECT_EQ(rotation, 33.5f);
  EXPECT_EQ(zoom, 812.3f);

  // destroying an open window closes it through the same path: it saves
  api.setRotation(second, -90.0f);
  SendMessageW(reopened, WM_APP + 1, 0, 0);
  api.destroy(second);
  EXPECT_FALSE(IsWindowVisible(reopened));
  EXPECT_TRUE(within(2000, [&] { return !IsWindow(reopened); }));
  const std::string saved = readBytes(file);
  EXPECT_NE(saved.find("alwaysOnTop=0\r\nfollowPlayer=1\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("mapRotation=-90.00\r\n"), std::string::npos) << saved;
  api.getState(second, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(zoom, 500.0f);  // the id is gone
}

TEST_F(PopoutWindows, WithoutASettingsFileTheRequestedSizeAndDefaultViewApply) {
  int id = 0;
  openShown(L"vn defaults", id, 520, 410);
  ASSERT_NE(id, 0);
  RECT outer;
  GetWindowRect(frameOf(L"vn defaults"), &outer);
  EXPECT_EQ(outer.right - outer.left, 520);
  EXPECT_EQ(outer.bottom - outer.top, 410);
  int follow = -1, sync = -1;
  float rotation = -1, zoom = -1;
  api.getState(id, &follow, &sync, &rotation, &zoom);
  EXPECT_EQ(follow, 0);
  EXPECT_EQ(sync, 0);
  EXPECT_EQ(rotation, 0.0f);
  EXPECT_EQ(zoom, 500.0f);
  EXPECT_FALSE(isTopmost(frameOf(L"vn defaults")));
}

int popoutWindowsOpen() {
  int count = 0;
  for (HWND w = FindWindowW(L"VantorNative_FloatWindow", nullptr); w;
       w = FindWindowExW(nullptr, w, L"VantorNative_FloatWindow", nullptr)) {
    ++count;
  }
  return count;
}

TEST_F(PopoutWindows, CreateAndDestroyTwoHundredTimesWhileAnotherThreadPolls) {
  // first uses (class, icons, the polling thread, the system's own caches)
  // settle in the first cycles; from then on the counts must stay flat
  int handlesBefore = -1;
  const int threadsBefore = threadsOfThisProcess();
  const int windowsBefore = popoutWindowsOpen();

  std::atomic<int> current{0};
  std::atomic<bool> running{true};
  std::atomic<int> polls{0};
  std::thread host([&] {
    InputEvent out[16];
    while (running.load()) {
      const int id = current.load();
      api.poll(id, out, 16);
      api.setLocoList(id, L"Engine 1\nEngine 2\nEngine 3");
      api.size(id);
      polls.fetch_add(1);
    }
  });
  int failures = 0;
  for (int cycle = 0; cycle < 220; ++cycle) {
    if (cycle == 20) handlesBefore = handlesOfThisProcess();
    const int id = api.create(L"vn stress", 320, 240);
    if (id == 0) {
      ++failures;
      continue;
    }
    current = id;
    if (cycle % 3 == 0) {
      HWND frame = frameOf(L"vn stress");
      SendMessageW(contentOf(frame), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    }
    if (cycle % 5 == 0) PostMessageW(frameOf(L"vn stress"), WM_CLOSE, 0, 0);  // the user was first
    api.destroy(id);
  }
  running = false;
  host.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(polls.load(), 0);
  // the last window's thread destroys it just after destroy returned
  EXPECT_TRUE(within(2000, [&] { return popoutWindowsOpen() == windowsBefore; }));
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
  if (handlesBefore >= 0) {
    // a leaked thread or event handle per cycle would add 200 or more
    EXPECT_LE(handlesOfThisProcess(), handlesBefore + 5) << handlesBefore << " at cycle 20";
  }
}

// Another host thread destroys the id that a create on this thread is still
// starting (ids are sequential, so the next one is easy to hit), from before
// the record exists until create has returned. Whatever the moment, create
// returns 0 or that id, and nothing of the window stays behind: no window of
// the library's class, no thread, no handle.
TEST_F(PopoutWindows, ADestroyOnAnotherThreadWhileCreateStartsLeavesNothingBehind) {
  const int learned = api.create(L"vn race probe", 320, 240);
  ASSERT_NE(learned, 0);
  api.destroy(learned);
  // its thread destroys the window just after destroy returned
  EXPECT_TRUE(within(2000, [] { return frameOf(L"vn race probe") == nullptr; }));
  const int windowsBefore = popoutWindowsOpen();
  const int threadsBefore = threadsOfThisProcess();
  int handlesBefore = -1;
  int next = learned + 1, failed = 0;
  // from create's start to the first destroy: before the record exists, while
  // the thread starts, while the window is made and shown, after create returned
  const int delaysUs[] = {0, 0, 200, 1000, 3000, 8000, 20000, 80000};
  constexpr int kDelays = sizeof delaysUs / sizeof delaysUs[0], kRounds = 5 * kDelays;
  for (int round = 0; round < kRounds; ++round) {
    if (round == kDelays) handlesBefore = handlesOfThisProcess();
    const int predicted = next++;
    std::atomic<bool> started{false}, returned{false};
    std::thread other([&] {
      while (!started.load()) Sleep(0);
      const auto from = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - from < std::chrono::microseconds(delaysUs[round % kDelays])) Sleep(0);
      while (!returned.load()) api.destroy(predicted);
      api.destroy(predicted);
    });
    started = true;
    const int id = api.create(L"vn race", 320, 240);
    returned = true;
    other.join();
    if (id == 0) ++failed;
    else EXPECT_EQ(id, predicted) << "round " << round;
    EXPECT_TRUE(within(2000, [&] { return popoutWindowsOpen() == windowsBefore; }))
        << "round " << round << ": a window of the library's class is left";
    EXPECT_EQ(api.size(predicted), std::make_pair(0, 0)) << "round " << round;
  }
  printf("create returned 0 in %d of %d rounds\n", failed, kRounds);
  EXPECT_TRUE(within(2000, [&] { return threadsOfThisProcess() <= threadsBefore; }))
      << threadsOfThisProcess() << " threads now, " << threadsBefore << " before";
  if (handlesBefore >= 0) {  // a thread handle left per round would add 32
    EXPECT_LE(handlesOfThisProcess(), handlesBefore + 5) << handlesBefore << " after the first rounds";
  }
}

}  // namespace
