// The two window procedures of a pop-out window, driven through real windows
// of classes of this test's own (so they never meet the DLL's classes) with
// real messages: one table of message sequences and the record fields, the
// window's state, the host's events and the interface's input each leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "support/win_test_util.h"
#include "window/window_procs_win32.h"
#include "window/window_record.h"

namespace {

// Builds a real frame window and a content child for each table row, sends the row's messages and
// compares what they leave behind. The outcome is gathered as named text fields and set against a
// fresh window's fields with the row's differences laid over them. The window finds its record
// through an id passed as the creation parameter, so the record is registered before the window
// exists. Event and input queues are emptied by reading them, which happens once, after the last
// step. A second test does the same for key messages, where the focus decides the outcome.
// Capture, focus and the quit message belong to the thread that runs the cases, so a case must not
// leave them to the next.
constexpr int kClientW = 400, kClientH = 300;
const wchar_t* const kFrameClass = L"VnProcTestFrame";
const wchar_t* const kContentClass = L"VnProcTestContent";

void registerClasses() {
  static bool done = false;
  // Classes last as long as the process and SetUp runs before each test; registering the same name
  // twice would fail.
  if (done) return;
  WNDCLASSEXW frame = {sizeof frame};
  frame.lpfnWndProc = frameWindowProc;
  frame.hInstance = GetModuleHandleW(nullptr);
  frame.lpszClassName = kFrameClass;
  RegisterClassExW(&frame);
  WNDCLASSEXW content = {sizeof content};
  content.lpfnWndProc = contentWindowProc;
  content.hInstance = GetModuleHandleW(nullptr);
  content.lpszClassName = kContentClass;
  RegisterClassExW(&content);
  done = true;
}

// What a step sends: a message with its wParam and a position in client
// pixels (turned into screen pixels for the wheel), to the top-level window
// or to the content window.
struct Step {
  UINT message;
  WPARAM wParam = 0;
  // For WM_SIZE these hold the new width and height, which travel in lParam the same way: first
  // value in the low word, second in the high word.
  int x = 0, y = 0;
  bool viaContent = false;
};

// The delta is signed and sits in the high word of wParam. Narrowing to short and then WORD keeps
// its bits: -360 becomes 0xFE98, which reads back as -360, three notches of 120 towards the user.
Step wheel(int delta, int x, int y) { return {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(delta))), x, y}; }
// The wParam stays 0, so no MK_ flag says which buttons are down; what is held must follow from
// the press and release messages alone.
Step at(UINT message, int x, int y, bool viaContent = false) { return {message, 0, x, y, viaContent}; }
// Only the message is sent. The frame itself keeps its size, so a change in the content window
// comes from the frame procedure's handling.
Step size(int w, int h) { return {WM_SIZE, SIZE_RESTORED, w, h}; }

struct ProcCase {
  const char* what;
  // When false, the window still gets an id, but one the registry does not know, and the test
  // keeps an unregistered record to show that it stays untouched.
  bool bound;  // a record is registered under the window's creation id
  std::vector<Step> steps;
  // A key that is not in kFresh adds a line to the expected text only, so a misspelt name fails
  // the row.
  std::map<std::string, std::string> changed;  // fields that differ from a fresh window's
  // Looked for as a substring, so other lines in the file do not matter. Null demands that nothing
  // was saved.
  const char* savedLine = nullptr;            // the settings file holds this line afterwards
  bool toolbar = false;                       // the interface claims toolbarClaim()
};

// A fresh bound window, field by field. "events" are the host's, "ui" the
// frames the interface takes until its queue is empty: pointer (or "none"),
// buttons held, wheel notches.
const std::map<std::string, std::string> kFresh = {
    {"inSizeMove", "0"},   {"alwaysOnTop", "0"}, {"topmost", "0"},
    {"menuChecked", "0"},  {"client", "400 300"}, {"content", "400 300"},
    {"open", "1"},         {"bound", "1"},       {"window", "open"},
    {"quitPosted", "0"},   {"capture", "0"},     {"events", ""},
    {"ui", ""},
};

// What the interface claims in cases that say so: the bottom strip, as its
// toolbar would.
UiClaim toolbarClaim() {
  UiClaim claim;
  claim.count = 1;
  // Left, top, right, bottom in client pixels: y 275 and 280 in the cases lie inside the strip, y
  // 100 outside.
  claim.rects[0] = {0.0f, 250.0f, 400.0f, 300.0f};
  return claim;
}

// An event reads kind(x,y,value), with the position as a fraction of the client area: wheel(120,
// 200, 150) on 400 by 300 gives 5(0.5,0.5,1). Fractions are not clamped, so x 500 gives 1.25.
// Kinds 0 to 5 are move, left press, left release, right press, right release and wheel. Several
// messages can share one interface frame: in the claimed drag, move and press make "100,275 L",
// move and wheel make "100,100 L w1.00", and the release makes "100,100 -".
const ProcCase kProcCases[] = {
    {"entering a size-move sets the flag", true, {{WM_ENTERSIZEMOVE}}, {{"inSizeMove", "1"}}},
    {"leaving it clears the flag again", true, {{WM_ENTERSIZEMOVE}, {WM_EXITSIZEMOVE}}, {}},
    {"wheel steps reach the host one by one", true,
     {wheel(120, 200, 150), wheel(120, 200, 150), wheel(-360, 0, 0)},
     {{"events", "5(0.5,0.5,1) 5(0.5,0.5,1) 5(0,0,-3)"}}},
    {"part notches too", true, {wheel(30, 100, 75), wheel(30, 100, 75)},
     {{"events", "5(0.25,0.25,0.25) 5(0.25,0.25,0.25)"}}},
    {"a left press on the map holds the capture; the interface sees no pointer meanwhile", true,
     {at(WM_LBUTTONDOWN, 100, 75)},
     {{"capture", "1"}, {"events", "1(0.25,0.25,0)"}, {"ui", "none -"}}},
    {"a drag past the edge and the release there", true,
     {at(WM_LBUTTONDOWN, 100, 75), at(WM_MOUSEMOVE, 500, 150), at(WM_LBUTTONUP, 500, 150)},
     {{"events", "1(0.25,0.25,0) 0(1.25,0.5,0) 2(1.25,0.5,0)"}, {"ui", "none -"}}},
    {"right press and release; the pointer back to the interface after", true,
     {at(WM_RBUTTONDOWN, 40, 30), at(WM_RBUTTONUP, 40, 30)},
     {{"events", "3(0.1,0.1,0) 4(0.1,0.1,0)"}, {"ui", "40,30 -"}}},
    {"the content window passes the mouse on", true,
     {at(WM_MOUSEMOVE, 200, 150, true), at(WM_RBUTTONDOWN, 200, 150, true), wheel(120, 40, 30)},
     {{"capture", "1"}, {"events", "0(0.5,0.5,0) 3(0.5,0.5,0) 5(0.1,0.1,1)"}, {"ui", "none -"}}},
    {"a press the interface claims is its own, with its drag and release", true,
     {at(WM_MOUSEMOVE, 100, 275), at(WM_LBUTTONDOWN, 100, 275), at(WM_MOUSEMOVE, 100, 100),
      wheel(120, 100, 100), at(WM_LBUTTONUP, 100, 100)},
     {{"ui", "100,275 L | 100,100 L w1.00 | 100,100 -"}}, nullptr, true},
    {"a press on the map dragged onto the interface is the host's, released there", true,
     {at(WM_MOUSEMOVE, 100, 100), at(WM_LBUTTONDOWN, 100, 100), at(WM_MOUSEMOVE, 100, 275),
      wheel(120, 100, 275), at(WM_LBUTTONUP, 100, 275)},
     {{"events", "0(0.25,0.333333,0) 1(0.25,0.333333,0) 0(0.25,0.916667,0) 5(0.25,0.916667,1) "
                 "2(0.25,0.916667,0)"},
      {"ui", "100,275 -"}},
     nullptr, true},
    {"without a button, moves and wheel over the interface are its own", true,
     {at(WM_MOUSEMOVE, 100, 275), wheel(120, 100, 275), at(WM_MOUSEMOVE, 100, 100)},
     {{"events", "0(0.25,0.333333,0)"}, {"ui", "100,275 - w1.00 | 100,100 -"}}, nullptr, true},
    {"a right press while the left is held keeps the capture after the left goes up", true,
     {at(WM_LBUTTONDOWN, 40, 30), at(WM_RBUTTONDOWN, 80, 60), at(WM_LBUTTONUP, 80, 60)},
     {{"capture", "1"}, {"events", "1(0.1,0.1,0) 3(0.2,0.2,0) 2(0.2,0.2,0)"}, {"ui", "none -"}}},
    {"and lets it go with the right", true,
     {at(WM_LBUTTONDOWN, 40, 30), at(WM_RBUTTONDOWN, 80, 60), at(WM_LBUTTONUP, 80, 60),
      at(WM_RBUTTONUP, 80, 60)},
     {{"events", "1(0.1,0.1,0) 3(0.2,0.2,0) 2(0.2,0.2,0) 4(0.2,0.2,0)"}, {"ui", "80,60 -"}}},
    {"the capture taken away mid-drag releases what the host holds; a late release adds nothing", true,
     {at(WM_LBUTTONDOWN, 40, 30), at(WM_RBUTTONDOWN, 40, 30), at(WM_MOUSEMOVE, 80, 60), {WM_CANCELMODE},
      at(WM_LBUTTONUP, 80, 60)},
     {{"events", "1(0.1,0.1,0) 3(0.1,0.1,0) 0(0.2,0.2,0) 2(0.2,0.2,0) 4(0.2,0.2,0)"}, {"ui", "none -"}}},
    {"the capture lost in the interface's drag releases it there", true,
     {at(WM_LBUTTONDOWN, 100, 275), at(WM_MOUSEMOVE, 120, 280), {WM_CANCELMODE}},
     {{"ui", "100,275 L | 120,280 - | none -"}}, nullptr, true},
    {"the pointer leaving the content window takes it from the interface", true,
     {at(WM_MOUSEMOVE, 200, 150), {WM_MOUSELEAVE, 0, 0, 0, true}},
     {{"events", "0(0.5,0.5,0)"}, {"ui", "none -"}}},
    {"but not during a drag, which the capture keeps", true,
     {at(WM_LBUTTONDOWN, 100, 275), {WM_MOUSELEAVE, 0, 0, 0, true}, at(WM_MOUSEMOVE, 120, 280)},
     {{"capture", "1"}, {"ui", "100,275 L | 120,280 L"}}, nullptr, true},
    {"\"Always on Top\" from the system menu", true, {{WM_SYSCOMMAND, kAlwaysOnTopCommand}},
     {{"alwaysOnTop", "1"}, {"topmost", "1"}, {"menuChecked", "1"}}},
    {"chosen twice it is off again", true,
     {{WM_SYSCOMMAND, kAlwaysOnTopCommand}, {WM_SYSCOMMAND, kAlwaysOnTopCommand}}, {}},
    {"the private message turns it on with any non-zero wParam", true, {{kSetTopmostMessage, 7}},
     {{"alwaysOnTop", "1"}, {"topmost", "1"}, {"menuChecked", "1"}}},
    {"and off with zero", true, {{kSetTopmostMessage, 1}, {kSetTopmostMessage, 0}}, {}},
    {"chosen in the system menu, it is saved on close", true,
     {{WM_SYSCOMMAND, kAlwaysOnTopCommand}, {WM_CLOSE}},
     {{"alwaysOnTop", "1"}, {"open", "0"}, {"bound", "0"}, {"window", "destroyed"}, {"quitPosted", "1"}},
     "alwaysOnTop=1\r\n"},
    {"turned off in the system menu, it is saved off", true,
     {{kSetTopmostMessage, 1}, {WM_SYSCOMMAND, kAlwaysOnTopCommand}, {WM_CLOSE}},
     {{"open", "0"}, {"bound", "0"}, {"window", "destroyed"}, {"quitPosted", "1"}}, "alwaysOnTop=0\r\n"},
    {"a new size moves to the content window and the record", true, {size(320, 200)},
     {{"client", "320 200"}, {"content", "320 200"}}},
    {"minimised, the size is 0 by 0", true, {{WM_SIZE, SIZE_MINIMIZED, 0, 0}},
     {{"client", "0 0"}, {"content", "0 0"}}},
    {"a window that found no record leaves it alone but still changes its topmost state", false,
     {at(WM_MOUSEMOVE, 200, 150), at(WM_LBUTTONDOWN, 200, 150), wheel(120, 200, 150), {WM_ENTERSIZEMOVE},
      size(320, 200), {WM_SYSCOMMAND, kAlwaysOnTopCommand}},
     {{"bound", "0"}, {"topmost", "1"}, {"menuChecked", "1"}, {"content", "400 300"}}},
    {"and the private message too", false, {{kSetTopmostMessage, 1}},
     {{"bound", "0"}, {"topmost", "1"}, {"menuChecked", "1"}}},
    {"closed, it is destroyed and ends the loop, saving nothing", false, {{WM_CLOSE}},
     {{"bound", "0"}, {"window", "destroyed"}, {"quitPosted", "1"}}},
};

std::string events(PopoutWindow& w) {
  // As large as the queue, so one call empties it.
  InputEvent out[kInputEventQueueCapacity];
  const int n = popEvents(w.events, out, kInputEventQueueCapacity);
  std::string s;
  for (int i = 0; i < n; ++i) {
    char one[64];
    // %g keeps six significant digits, so 100 of 300 pixels reads 0.333333 and the tail of a float
    // cannot upset the comparison.
    std::snprintf(one, sizeof one, "%s%d(%g,%g,%g)", i ? " " : "", out[i].kind, out[i].x, out[i].y, out[i].value);
    s += one;
  }
  return s;
}

std::string uiFrames(PopoutWindow& w) {
  std::string s;
  // The capacity bounds the loop, so a queue that failed to shrink would end in a mismatch and not
  // hang the test.
  for (int i = 0; i < kUiInputCapacity && w.uiInput.count > 0; ++i) {
    const UiInputFrame f = takeUiInputFrame(w.uiInput);
    const UiPointerState& p = f.pointer;
    char one[80];
    if (p.present)
      std::snprintf(one, sizeof one, "%g,%g", p.x, p.y);
    else
      std::snprintf(one, sizeof one, "none");
    s += (s.empty() ? "" : " | ") + std::string(one) + " ";
    s += p.down[0] || p.down[1] ? std::string(p.down[0] ? "L" : "") + (p.down[1] ? "R" : "") : "-";
    // Raw units are 120 to a notch; a frame without wheel movement gets no "w" part at all.
    if (f.rawWheel != 0) {
      std::snprintf(one, sizeof one, " w%.2f", f.rawWheel / 120.0f);
      s += one;
    }
  }
  return s;
}

std::string dump(const std::map<std::string, std::string>& fields) {
  std::string s;
  // A std::map walks its keys in sorted order, so expected and actual lines match up however the
  // fields were filled in, and one failure shows the whole state.
  for (const auto& f : fields) s += f.first + "=" + f.second + "\n";
  return s;
}

// Mods\Vantor beside the test program, for the saves on close.
struct WindowProcs : ::testing::Test {
  // The three paths build on each other and members are initialised in the order declared, so this
  // order must stay.
  std::wstring mods = exeFolder() + L"Mods\\";
  std::wstring folder = mods + L"Vantor\\";
  std::wstring file = folder + L"popout_window.ini";
  void SetUp() override {
    registerClasses();
    // Clears what an interrupted run may have left, before the folders are made afresh.
    removeSettings();
    // CreateDirectoryW makes one level at a time, so the outer folder comes first.
    CreateDirectoryW(mods.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void TearDown() override { removeSettings(); }
  // Works from the inside out because RemoveDirectoryW takes only empty folders. Its failure is
  // ignored, so a Mods folder with other contents stays.
  void removeSettings() {
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(mods.c_str());
  }
};

TEST_F(WindowProcs, MessageSequencesLeaveTheirRecordAndWindowState) {
  for (const ProcCase& c : kProcCases) {
    SCOPED_TRACE(c.what);
    // A row that closes its window saves a file, which would fail the next row that expects none.
    DeleteFileW(file.c_str());
    WindowRef record = makeWindowRecord();
    const int32_t id = drawWindowId();
    // Must precede CreateWindowExW: the creation parameter reaches the procedure only in messages
    // sent during that call, so a later entry would not be found.
    if (c.bound) registryInsert(id, record);

    RECT outer = {0, 0, kClientW, kClientH};
    // Grows the wanted client area to the outer size, so the client area is 400 by 300, on which
    // the expected fractions rest. The left and top edges turn negative, hence the differences
    // below.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND frame = CreateWindowExW(0, kFrameClass, L"vn procs", WS_OVERLAPPEDWINDOW, 60, 60,
                                 outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), reinterpret_cast<void*>(intptr_t{id}));
    ASSERT_NE(frame, nullptr);
    // The item must exist for its check mark to be read: for a missing item GetMenuState returns
    // -1, which has the MF_CHECKED bit set and would read as checked.
    AppendMenuW(GetSystemMenu(frame, FALSE), MF_STRING, kAlwaysOnTopCommand, L"Always on Top");
    // As a child it is destroyed with the frame and needs no cleanup of its own. It starts at the
    // client origin, so a position means the same in both windows.
    HWND content = CreateWindowExW(0, kContentClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, kClientW,
                                   kClientH, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(content, nullptr);
    // as the window thread does once both windows exist
    if (c.bound) {
      // No window thread runs here, so the test stores these values itself, and only after
      // creation, when the handle is known.
      atomicStore(record->nativeWindow->contentHwnd, static_cast<void*>(content));
      atomicStore(record->clientWidth, kClientW);
      atomicStore(record->clientHeight, kClientH);
    }

    // Published before the first step, so the claim holds for the whole sequence.
    if (c.toolbar) publishUiClaim(record->uiInput, toolbarClaim());
    for (const Step& s : c.steps) {
      POINT p{s.x, s.y};
      // Wheel messages carry screen coordinates, unlike the other mouse messages sent here.
      if (s.message == WM_MOUSEWHEEL) ClientToScreen(frame, &p);
      // A send within one thread calls the procedure directly and returns when it is done, so
      // steps cannot overlap and no message loop is needed.
      SendMessageW(s.viaContent ? content : frame, s.message, s.wParam,
                   MAKELPARAM(WORD(short(p.x)), WORD(short(p.y))));
    }

    std::map<std::string, std::string> expected = kFresh;
    if (!c.bound) expected["client"] = "800 600";  // nothing stored: the record's initial size
    // Applied last, so the row overrides both the fresh values and the unbound default.
    for (const auto& f : c.changed) expected[f.first] = f.second;

    std::map<std::string, std::string> got;
    PopoutWindow& r = *record;
    got["inSizeMove"] = std::to_string(r.nativeWindow->inSizeMove.load());
    got["alwaysOnTop"] = std::to_string(r.alwaysOnTop.load());
    got["client"] = std::to_string(r.clientWidth.load()) + " " + std::to_string(r.clientHeight.load());
    got["open"] = std::to_string(r.open.load());
    // Taken once, before the window is queried: after WM_CLOSE the handle is dead, and the fields
    // read from it fall back to fixed values.
    const bool alive = IsWindow(frame) != FALSE;
    got["window"] = alive ? "open" : "destroyed";
    // Checks the link both ways: the window's user data points at the record, and the record holds
    // this window's handle.
    got["bound"] = alive && GetWindowLongPtrW(frame, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(record.get()) &&
                           r.nativeWindow->hwnd.load() == frame
                       ? "1"
                       : "0";
    // Read from the window's real style, not from the record, because the two can differ: an
    // unbound window ends with topmost 1 and alwaysOnTop 0.
    got["topmost"] = alive ? std::to_string((GetWindowLongPtrW(frame, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) : "0";
    got["menuChecked"] =
        alive ? std::to_string((GetMenuState(GetSystemMenu(frame, FALSE), kAlwaysOnTopCommand, MF_BYCOMMAND) &
                                MF_CHECKED) != 0)
              : "0";
    RECT contentRect = {};
    if (alive) GetClientRect(content, &contentRect);
    // A destroyed window has no content area to measure, so the expected value is copied and the
    // field cannot fail.
    got["content"] = alive ? std::to_string(contentRect.right) + " " + std::to_string(contentRect.bottom)
                           : expected["content"];
    // The capture must be the frame's even when the press came through the content window.
    got["capture"] = std::to_string(alive && GetCapture() == frame);
    MSG quit;
    // Removes the message as well as detecting it, or it would count for the next row.
    got["quitPosted"] = std::to_string(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);
    got["events"] = events(*record);
    got["ui"] = uiFrames(*record);
    EXPECT_EQ(dump(expected), dump(got));

    const std::string saved = readBytes(file);
    if (c.savedLine)
      EXPECT_NE(saved.find(c.savedLine), std::string::npos) << saved;
    else
      EXPECT_EQ(saved, "") << "nothing is saved but on close";

    // Comes after the comparison because the frame is told when it loses the capture and could
    // queue releases in rows that end in mid-drag.
    ReleaseCapture();
    if (alive) DestroyWindow(frame);
    // Destroying a window that was still open can post a quit message too, which the next row must
    // not see.
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    if (c.bound) registryErase(id);
  }
}

}  // namespace

namespace {

// The keyboard frames a window's interface would take, "|" between frames:
// keys pressed in brackets, characters (U+.. beyond ASCII), keys still held.
std::string keyFrames(PopoutWindow& w) {
  // Bit b of the pressed and held masks is printed as names[b], so this order must match the order
  // of the key bits.
  static const char* const names[kUiKeys] = {"Esc", "Enter", "Back", "Left", "Right", "Up", "Down"};
  std::string s;
  for (int i = 0; i < kUiInputCapacity && w.uiInput.count > 0; ++i) {
    const UiKeyboardFrame k = takeUiInputFrame(w.uiInput).keys;
    std::string one;
    for (int b = 0; b < kUiKeys; ++b)
      if (k.pressed & (1u << b)) one += std::string("[") + names[b] + "]";
    for (int c = 0; c < k.charCount; ++c) {
      char hex[16];
      // ASCII prints as itself, the rest in hex. The pair D83D DE82 arrives joined as one
      // character: 0x10000 + (0x3D << 10) + 0x282 = 0x1F682.
      std::snprintf(hex, sizeof hex, k.chars[c] < 0x80 ? "%c" : "U+%X", k.chars[c]);
      one += hex;
    }
    for (int b = 0; b < kUiKeys; ++b)
      if (k.down & (1u << b)) one += std::string(" held:") + names[b];
    s += (s.empty() ? "" : " | ") + (one.empty() ? "-" : one);
  }
  return s;
}

TEST_F(WindowProcs, KeysReachTheInterfaceOnlyWhileTheWindowHasTheFocus) {
  enum Focus { Frame, Content, None };
  struct KeyStep {
    UINT message;
    WPARAM wParam;
    bool viaContent = false;
  };
  // In the first row the two characters share a frame and the key press starts another; character
  // 8 adds no text, and the key is up again before the frame is read, so nothing is held. In the
  // row that loses the focus, the second WM_KEYDOWN is a press of its own, and the loss clears the
  // hold in that frame: "[Down] held:Down | [Down]".
  const struct {
    const char* what;
    Focus focus;
    std::vector<KeyStep> steps;
    bool loseFocusAfter;
    const char* frames;
  } cases[] = {
      {"typing, then Backspace", Frame,
       {{WM_CHAR, 'o'}, {WM_CHAR, 'r'}, {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}, false,
       "or | [Back]"},
      {"the content window passes them on", Content,
       {{WM_CHAR, 'e', true}, {WM_KEYDOWN, VK_RETURN, true}, {WM_KEYUP, VK_RETURN, true}}, false, "e | [Enter]"},
      {"a surrogate pair, one message each", Frame, {{WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE82}}, false, "U+1F682"},
      {"keys the interface does not use", Frame, {{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_F1}, {WM_KEYDOWN, VK_TAB}},
       false, ""},
      {"without the focus nothing", None,
       {{WM_CHAR, 'x'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE82}}, false, ""},
      {"a key held when the focus goes is let go", Frame, {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}}, true,
       "[Down] held:Down | [Down]"},
      {"the focus going with nothing held adds nothing", Frame, {{WM_CHAR, 'q'}}, true, "q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRef record = makeWindowRecord();
    const int32_t id = drawWindowId();
    registryInsert(id, record);
    HWND frame = CreateWindowExW(0, kFrameClass, L"vn keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), reinterpret_cast<void*>(intptr_t{id}));
    ASSERT_NE(frame, nullptr);
    HWND content = CreateWindowExW(0, kContentClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(content, nullptr);
    atomicStore(record->nativeWindow->contentHwnd, static_cast<void*>(content));
    // Creating a visible window may already have given it the focus, so the row without focus has
    // to clear it explicitly.
    SetFocus(c.focus == Frame ? frame : c.focus == Content ? content : nullptr);
    // SetFocus can fail quietly, and the row would then test the wrong situation.
    ASSERT_EQ(GetFocus(), c.focus == Frame ? frame : c.focus == Content ? content : nullptr);
    // An lParam of 1 is a repeat count of one with the previous-state bit clear, so a second
    // WM_KEYDOWN does not look like auto-repeat. Nothing translates keys into characters here, so
    // a row lists its WM_CHAR messages itself.
    for (const KeyStep& s : c.steps) SendMessageW(s.viaContent ? content : frame, s.message, s.wParam, 1);
    if (c.loseFocusAfter) SetFocus(nullptr);
    // Read before the window is destroyed, since destroying it takes away the focus and could add
    // a frame.
    EXPECT_EQ(keyFrames(*record), c.frames);
    DestroyWindow(frame);
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    registryErase(id);
  }
}

}  // namespace
