// Keys in the Jump menu through the built DLL, once in a pop-out window (the
// messages the system sends a focused window) and once in the overlay (the
// exports a host forwards the player's typing with): typing filters 3000
// names, Enter picks, Backspace widens, Esc closes one level a press, a
// surrogate pair is one character, and a pop-out without the focus takes
// nothing. Test main thread.
#include <string>
#include <vector>

#include "windows/views_fixture.h"

namespace {

// 3000 names; the ones holding "ore" in any case, in order, at kOre.
const size_t kOre[] = {17, 404, 1234, 2000, 2999};
constexpr size_t kOres = 1234;   // the only one holding "ores"
constexpr size_t kTrain = 2500;  // the only one holding U+1F682
constexpr int kNames = 3000;

std::wstring names() {
  std::wstring list;
  for (int i = 0; i < kNames; ++i) {
    wchar_t name[40];
    switch (i) {
      case 17: swprintf(name, 40, L"Ore Dock"); break;
      case 404: swprintf(name, 40, L"MORETON JUNCTION"); break;
      case 1234: swprintf(name, 40, L"Stores Yard"); break;
      case 2000: swprintf(name, 40, L"Ore Dock"); break;  // the same name again
      case 2500: swprintf(name, 40, L"Depot \U0001F682"); break;
      case 2999: swprintf(name, 40, L"Forest oRe loader"); break;
      default: swprintf(name, 40, L"Siding %04d", i);
    }
    list += (i ? L"\n" : L"") + std::wstring(name);
  }
  return list;
}

// One view as the test drives it: the pointer, the keys, typed text, a
// frame, a picture, and the commands its interface sent.
struct KeysView {
  virtual ~KeysView() = default;
  virtual void pointer(UINT message, int x, int y) = 0;  // in the view's pixels
  virtual void key(int virtualKey) = 0;                  // pressed and released
  virtual void text(const std::wstring& units) = 0;
  virtual void frame() = 0;
  virtual std::vector<uint32_t> shot(int* width) = 0;
  virtual std::vector<InputEvent> events() = 0;
  int left = 0, top = 0, w = 0, h = 0;  // the map area in the picture
  int gearInset = 6 + 11;  // the settings button's centre from the area's right
};

class KeysTest : public ViewsFixture {
 protected:
  static void frames(KeysView& v, int n) {
    for (int i = 0; i < n; ++i) v.frame();
  }
  static void hover(KeysView& v, int x, int y) {
    v.pointer(WM_MOUSEMOVE, x, y);
    frames(v, 3);
  }
  static void click(KeysView& v, int x, int y) {
    hover(v, x, y);
    v.pointer(WM_LBUTTONDOWN, x, y);
    v.frame();
    v.pointer(WM_LBUTTONUP, x, y);
    frames(v, 2);
  }
  // The settings popup opened by its button, then the "Jump to Location"
  // menu by hovering its row (the row after "Icons"), whose place *row gets.
  static bool openJumpMenu(KeysView& v, POINT* row = nullptr) {
    click(v, v.left + 5, v.top + 5);  // on the map: closes whatever is open
    const int gx = v.left + v.w - v.gearInset, gy = v.top + v.h - 11;
    click(v, gx, gy);
    int width = 0;
    const std::vector<uint32_t> pic = v.shot(&width);
    if (pic.empty()) return false;
    int top = -1;
    for (int y = v.top; y < gy && top < 0; ++y)
      if (closeRgb(pic[size_t(y) * width + gx - 23], kPopupBg, 6.0f)) top = y;
    if (top < 0) return false;
    for (int dx = 0; dx < 3; ++dx) hover(v, gx - 23 - dx, top + 70 + 17);
    if (row) *row = POINT{gx - 25, top + 70 + 17};
    return true;
  }
  static void typed(KeysView& v, const std::wstring& s) {
    v.text(s);
    frames(v, 2);
  }
  static void pressed(KeysView& v, int virtualKey, int times = 1) {
    for (int i = 0; i < times; ++i) {
      v.key(virtualKey);
      frames(v, 2);
    }
  }
  // The list positions of the JumpToLocation commands sent, as text.
  static std::string jumps(KeysView& v) {
    std::string s;
    for (const InputEvent& e : v.events())
      if (e.kind == 6 && e.x == 6.0f) s += (s.empty() ? "" : " ") + std::to_string(int(e.y));
    return s;
  }

  void everyKeyDoesItsPart(KeysView& v) {
    // the Down key walks the rows "ore" leaves, one a press, and stops at the last
    for (size_t k = 0; k <= sizeof kOre / sizeof kOre[0]; ++k) {
      SCOPED_TRACE("Down pressed " + std::to_string(k) + " times");
      ASSERT_TRUE(openJumpMenu(v)) << "the settings popup did not open";
      jumps(v);
      typed(v, L"ore");
      pressed(v, VK_DOWN, int(k));
      pressed(v, VK_RETURN);
      const size_t row = k < sizeof kOre / sizeof kOre[0] ? k : sizeof kOre / sizeof kOre[0] - 1;
      EXPECT_EQ(jumps(v), std::to_string(kOre[row]));
    }
    {
      SCOPED_TRACE("Backspace widens the filter");
      ASSERT_TRUE(openJumpMenu(v));
      typed(v, L"ORES");
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), std::to_string(kOres));
      ASSERT_TRUE(openJumpMenu(v));
      typed(v, L"ores");
      pressed(v, VK_BACK);
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), std::to_string(kOre[0]));
    }
    {
      SCOPED_TRACE("a character outside the BMP, typed as its two surrogates");
      ASSERT_TRUE(openJumpMenu(v));
      typed(v, L"\U0001F682");
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), std::to_string(kTrain));
    }
    {
      SCOPED_TRACE("Esc closes the menu and it stays shut under the resting pointer");
      POINT row = {};
      ASSERT_TRUE(openJumpMenu(v, &row));
      typed(v, L"xyz");  // matches nothing
      pressed(v, VK_ESCAPE);
      frames(v, 3);
      typed(v, L"ore");
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), "") << "the menu took the typing: it is open again";
      SCOPED_TRACE("the popup is still open: the pointer moved onto the row opens the menu again, "
                   "its filter gone with it");
      hover(v, row.x + 2, row.y);
      typed(v, L"ore");
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), std::to_string(kOre[0]));
    }
    {
      SCOPED_TRACE("a second Esc closes the popup");
      POINT row = {};
      ASSERT_TRUE(openJumpMenu(v, &row));
      pressed(v, VK_ESCAPE, 2);
      hover(v, row.x + 2, row.y);
      typed(v, L"ore");
      pressed(v, VK_RETURN);
      EXPECT_EQ(jumps(v), "") << "the popup stayed open";
    }
  }
};

// A pop-out window gets what the system sends its focused window: WM_KEYDOWN
// and WM_KEYUP, and TranslateMessage's WM_CHAR, one per UTF-16 unit.
struct PopoutKeys : KeysView {
  ViewsFixture* t;
  Popout p;
  PopoutKeys(ViewsFixture* test, const Popout& popout) : t(test), p(popout) {
    w = p.w;
    h = p.h;
  }
  void pointer(UINT message, int x, int y) override {
    SendMessageW(p.content, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  void key(int virtualKey) override {
    SendMessageW(p.frame, WM_KEYDOWN, virtualKey, 1);
    SendMessageW(p.frame, WM_KEYUP, virtualKey, LPARAM(0xC0000001u));
  }
  void text(const std::wstring& units) override {
    for (wchar_t u : units) SendMessageW(p.frame, WM_CHAR, u, 1);
  }
  void frame() override;
  std::vector<uint32_t> shot(int* width) override;
  std::vector<InputEvent> events() override;
};

class PopoutKeysTest : public KeysTest {
 protected:
  Popout p;
  void SetUp() override {
    KeysTest::SetUp();
    if (HasFatalFailure()) return;
    p = open(L"keys", 640, 480);
    ASSERT_NE(p.content, nullptr);
    hostSetLocationList(engine, p.id, names().c_str());
    for (int i = 0; i < 2; ++i) draw(p);
  }
  // the focus of the pop-out window's thread, as the system sees it
  HWND threadFocus() {
    GUITHREADINFO info = {sizeof info};
    GetGUIThreadInfo(GetWindowThreadProcessId(p.frame, nullptr), &info);
    return info.hwndFocus;
  }
  friend struct PopoutKeys;
};

void PopoutKeys::frame() { static_cast<PopoutKeysTest*>(t)->draw(p); }
std::vector<uint32_t> PopoutKeys::shot(int* width) {
  *width = p.w;
  std::vector<uint32_t> pic = static_cast<PopoutKeysTest*>(t)->capture(p);
  return pic.size() == size_t(p.w) * p.h ? pic : std::vector<uint32_t>{};
}
std::vector<InputEvent> PopoutKeys::events() {
  return hostPollEvents(static_cast<PopoutKeysTest*>(t)->engine, p.id);
}

TEST_F(PopoutKeysTest, TypingFindsALocationEnterPicksItEscClosesOneLevel) {
  SetForegroundWindow(p.frame);
  ASSERT_TRUE(within(3000, [&] { return threadFocus() == p.frame; })) << "the window never got the focus";
  PopoutKeys view(this, p);
  everyKeyDoesItsPart(view);
}

TEST_F(PopoutKeysTest, KeysSentWhileAnotherWindowHasTheFocusDoNothing) {
  // the game's window, on this thread, takes the focus
  HWND game = CreateWindowExW(0, L"STATIC", L"the game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(game, nullptr);
  SetForegroundWindow(game);
  SetFocus(game);
  ASSERT_TRUE(within(3000, [&] { return threadFocus() == nullptr; })) << "the pop-out kept the focus";
  PopoutKeys view(this, p);
  ASSERT_TRUE(openJumpMenu(view));
  typed(view, L"ore");
  pressed(view, VK_RETURN);
  EXPECT_EQ(jumps(view), "") << "the keys reached the interface";
  // focused again, its own typing starts from nothing
  SetForegroundWindow(p.frame);
  ASSERT_TRUE(within(3000, [&] { return threadFocus() == p.frame; }));
  DestroyWindow(game);
  ASSERT_TRUE(openJumpMenu(view));
  typed(view, L"ore");
  pressed(view, VK_RETURN);
  EXPECT_EQ(jumps(view), std::to_string(kOre[0]));
}

// The overlay gets what the host forwards through its two exports.
class OverlayKeysTest : public KeysTest {
 public:
  decltype(&KXPOPOUT_SendOverlayText) sendText = nullptr;
  decltype(&KXPOPOUT_SendOverlayKey) sendKey = nullptr;
  int record = 0;
  void SetUp() override {
    KeysTest::SetUp();
    if (HasFatalFailure()) return;
    sendText = engineExport<decltype(sendText)>(engine, "KXPOPOUT_SendOverlayText");
    sendKey = engineExport<decltype(sendKey)>(engine, "KXPOPOUT_SendOverlayKey");
    ASSERT_NE(sendText, nullptr);
    ASSERT_NE(sendKey, nullptr);
    record = x.GetOverlayWindowHandle();
    ASSERT_NE(record, 0);
    hostSetLocationList(engine, record, names().c_str());
  }

 public:
  MapRect mapRectNow() { return mapRect(); }
  void inputAt(float mx, float my, bool leftDown) { input(mx, my, leftDown); }
  void frameNow() { frame(); }
  std::vector<uint32_t> pixelsNow() { return pixels(); }
  std::vector<InputEvent> recordEventsOf(int id) { return recordEvents(id); }
};

struct OverlayKeys : KeysView {
  OverlayKeysTest* t;
  bool left = false;
  explicit OverlayKeys(OverlayKeysTest* test) : t(test) {
    const MapRect r = test->mapRectNow();
    KeysView::left = int(r.x);
    top = int(r.y);
    w = int(r.w);
    h = int(r.h);
    gearInset += 18;  // left of the window's resize corner
  }
  void pointer(UINT message, int x, int y) override {
    if (message == WM_LBUTTONDOWN) left = true;
    if (message == WM_LBUTTONUP) left = false;
    t->inputAt(float(x), float(y), left);
  }
  void key(int virtualKey) override {
    t->sendKey(virtualKey, 1);
    t->sendKey(virtualKey, 0);
  }
  void text(const std::wstring& units) override {
    // one unit a call, so a surrogate pair is split over two calls
    for (wchar_t u : units) {
      const wchar_t one[2] = {u, 0};
      t->sendText(reinterpret_cast<const KXP_Char16*>(one));
    }
  }
  void frame() override { t->frameNow(); }
  std::vector<uint32_t> shot(int* width) override {
    *width = kDisplayW;
    frame();
    return t->pixelsNow();
  }
  std::vector<InputEvent> events() override { return t->recordEventsOf(t->record); }
};

TEST_F(OverlayKeysTest, TypingFindsALocationEnterPicksItEscClosesOneLevel) {
  OverlayKeys view(this);
  ASSERT_GT(view.w, 300);
  ASSERT_GT(view.h, 200);
  everyKeyDoesItsPart(view);
}

TEST_F(OverlayKeysTest, NothingIsTypedIntoAHiddenOverlay) {
  OverlayKeys view(this);
  ASSERT_TRUE(openJumpMenu(view));
  x.SetOverlayVisible(0);
  typed(view, L"ore");
  sendKey(VK_RETURN, 1);
  x.SetOverlayVisible(1);
  sendKey(VK_RETURN, 0);
  frames(view, 3);
  EXPECT_EQ(jumps(view), "");
  // unknown keys and control characters are no text either
  ASSERT_TRUE(openJumpMenu(view));
  sendKey(0x41, 1);  // 'A' as a key
  typed(view, L"o\x08r\x1B" L"e\r");
  pressed(view, VK_RETURN);
  EXPECT_EQ(jumps(view), std::to_string(kOre[0]));
}

}  // namespace
