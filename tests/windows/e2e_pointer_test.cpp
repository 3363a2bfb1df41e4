// The pointer in a pop-out window through the built DLL, at a low frame rate:
// frames far apart, several messages between two of them. One table of
// sequences, each with the mouse events the host must poll and the commands
// the interface must send: clicks shorter than a frame, drags that start on
// the interface or on the map and end on the other, two buttons, the capture
// taken away, and the pointer leaving with a tooltip up. Test main thread.
#include <string>
#include <vector>

#include "windows/views_fixture.h"

namespace {

// Places in the pop-out, from its client size (the layout at 96 DPI).
enum class Spot { Follow, Dial, DialRight, Map, MapFar, Toolbar };

POINT spotIn(const Popout& p, Spot s) {
  const int cx = p.w - 10 - 46, cy = p.h - 22 - 10 - 46;  // the compass's centre
  switch (s) {
    case Spot::Follow: return {p.w - 6 - 26 - 11, p.h - 11};  // left of the gear
    case Spot::Dial: return {cx, cy + 20};
    case Spot::DialRight: return {cx + 20, cy};
    case Spot::Map: return {p.w / 3, p.h / 3};
    case Spot::MapFar: return {p.w / 3 + 40, p.h / 3 + 30};
    case Spot::Toolbar: return {p.w / 2, p.h - 11};  // the status text
  }
  return {0, 0};
}

enum class Do {
  Send,        // a mouse message at a spot to the content window, as the system sends it
  Frames,      // n frames, the host polling after each
  CancelMode,  // the system takes the capture away (a dialog, a menu, Alt+Tab)
  Capture,     // the window holds the mouse capture, or not (flag)
  PointerTo,   // the real pointer moved onto a spot
  PointerAway, // the real pointer moved off the window
  Tooltip,     // a tooltip is up, or not (flag): waited for, bounded
};

struct Step {
  Do what;
  UINT message = 0;
  Spot spot = Spot::Map;
  int n = 1;
};

Step send(UINT message, Spot spot) { return {Do::Send, message, spot}; }
Step frames(int n = 1) { return {Do::Frames, 0, Spot::Map, n}; }
Step cancelMode() { return {Do::CancelMode}; }
Step capture(bool held) { return {Do::Capture, 0, Spot::Map, held ? 1 : 0}; }
Step pointerTo(Spot spot) { return {Do::PointerTo, 0, spot}; }
Step pointerAway() { return {Do::PointerAway}; }
Step tooltip(bool up) { return {Do::Tooltip, 0, Spot::Map, up ? 1 : 0}; }

struct Sequence {
  const char* what;
  std::vector<Step> steps;
  const char* hostKinds;  // the mouse events' kinds the host polls, in order
  const char* commands;   // the command codes, in order (a rotation's run of 7s as one)
};

std::vector<Step> repeat(int times, std::vector<Step> steps) {
  std::vector<Step> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), steps.begin(), steps.end());
  return all;
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Sequence kSequences[] = {
    {"a click shorter than a frame on the follow button",
     {send(WM_MOUSEMOVE, Spot::Follow), frames(), send(WM_LBUTTONDOWN, Spot::Follow),
      send(WM_LBUTTONUP, Spot::Follow), frames(3)},
     "", "10"},
    {"five of them between two frames",
     std::vector<Step>{send(WM_MOUSEMOVE, Spot::Follow), frames()} +
         repeat(5, {send(WM_LBUTTONDOWN, Spot::Follow), send(WM_LBUTTONUP, Spot::Follow)}) +
         std::vector<Step>{frames(12)},
     "", "10 10 10 10 10"},
    {"a press on the compass dragged onto the map and released there",
     {send(WM_MOUSEMOVE, Spot::Dial), frames(), send(WM_LBUTTONDOWN, Spot::Dial),
      send(WM_MOUSEMOVE, Spot::DialRight), frames(2), send(WM_MOUSEMOVE, Spot::Map), frames(),
      send(WM_LBUTTONUP, Spot::Map), frames(2), capture(false)},
     "", "7"},
    {"a press on the map dragged onto the toolbar and released there",
     {send(WM_MOUSEMOVE, Spot::Map), frames(), send(WM_LBUTTONDOWN, Spot::Map), frames(),
      send(WM_MOUSEMOVE, Spot::Toolbar), frames(), send(WM_LBUTTONUP, Spot::Toolbar), frames(2),
      capture(false)},
     "0 1 0 2", ""},
    {"a right press while the left is held, then each released",
     {send(WM_MOUSEMOVE, Spot::Map), frames(), send(WM_LBUTTONDOWN, Spot::Map), frames(),
      send(WM_RBUTTONDOWN, Spot::MapFar), frames(), send(WM_LBUTTONUP, Spot::MapFar), frames(),
      capture(true), send(WM_RBUTTONUP, Spot::MapFar), frames(), capture(false)},
     "0 1 3 2 4", ""},
    {"the capture lost mid-drag, then a click",
     {send(WM_MOUSEMOVE, Spot::Map), frames(), send(WM_LBUTTONDOWN, Spot::Map), frames(),
      send(WM_MOUSEMOVE, Spot::MapFar), frames(), cancelMode(), frames(2), capture(false),
      send(WM_LBUTTONDOWN, Spot::Map), send(WM_LBUTTONUP, Spot::Map), frames(2)},
     "0 1 0 2 1 2", ""},
    {"the pointer leaving with a tooltip up",
     {pointerTo(Spot::Follow), tooltip(true), pointerAway(), tooltip(false)}, "", ""},
};

class PopoutPointer : public ViewsFixture {
 protected:
  Popout p;
  std::string kinds, commands;

  void SetUp() override {
    ViewsFixture::SetUp();
    if (HasFatalFailure()) return;
    p = open(L"pointer", 640, 480);
    ASSERT_NE(p.content, nullptr);
    ASSERT_GT(p.h, 134);  // the compass is drawn
    for (int i = 0; i < 2; ++i) draw(p);
    hostPollEvents(engine, p.id);
  }

  void poll() {
    for (const InputEvent& e : hostPollEvents(engine, p.id)) {
      if (e.kind != 6) {
        kinds += (kinds.empty() ? "" : " ") + std::to_string(e.kind);
        continue;
      }
      const std::string code = std::to_string(int(e.x));
      if (code == "7" && commands.size() >= 1 && commands.back() == '7') continue;
      commands += (commands.empty() ? "" : " ") + code;
    }
  }
  bool holdsCapture() {
    GUITHREADINFO info = {sizeof info};
    GetGUIThreadInfo(GetWindowThreadProcessId(p.frame, nullptr), &info);
    return info.hwndCapture == p.frame;
  }
  // Tooltip pixels (the theme's popup background) in what the window presents.
  int tooltipPixels() {
    const std::vector<uint32_t> shot = capture(p);
    poll();
    if (shot.size() != size_t(p.w) * p.h) return -1;
    return countIn(shot, p.w, 0, 0, p.w, p.h, [](uint32_t px) { return closeRgb(px, kPopupBg, 6.0f); });
  }
  void run(const Step& s) {
    POINT at = spotIn(p, s.spot);
    switch (s.what) {
      case Do::Send: {
        WPARAM keys = 0;
        if (s.message == WM_LBUTTONDOWN) keys = MK_LBUTTON;
        if (s.message == WM_RBUTTONDOWN) keys = MK_RBUTTON;
        SendMessageW(p.content, s.message, keys, MAKELPARAM(at.x, at.y));
        break;
      }
      case Do::Frames:
        for (int i = 0; i < s.n; ++i) {
          draw(p);
          poll();
        }
        break;
      case Do::CancelMode:
        SendMessageW(p.frame, WM_CANCELMODE, 0, 0);
        break;
      case Do::Capture:
        EXPECT_EQ(holdsCapture(), s.n != 0);
        break;
      case Do::PointerTo:
        ClientToScreen(p.content, &at);
        SetCursorPos(at.x, at.y);
        break;
      case Do::PointerAway:
        SetCursorPos(GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
        break;
      case Do::Tooltip: {
        // the system delivers the pointer's moves and its leaving in its own time
        int pixels = 0;
        const bool seen = within(3000, [&] {
          pixels = tooltipPixels();
          return s.n != 0 ? pixels > 800 : pixels >= 0 && pixels < 50;
        });
        EXPECT_TRUE(seen) << (s.n ? "no tooltip came up: " : "the tooltip stayed: ") << pixels
                          << " pixels of it";
        break;
      }
    }
  }
};

TEST_F(PopoutPointer, SequencesGiveTheHostItsEventsAndTheInterfaceItsCommands) {
  for (const Sequence& seq : kSequences) {
    SCOPED_TRACE(seq.what);
    kinds.clear();
    commands.clear();
    for (const Step& s : seq.steps) run(s);
    run(frames(2));
    EXPECT_EQ(kinds, seq.hostKinds);
    EXPECT_EQ(commands, seq.commands);
    // every sequence ends with no button held and the pointer off the interface
    SendMessageW(p.content, WM_MOUSEMOVE, 0, MAKELPARAM(p.w / 2, p.h / 2));
    for (int i = 0; i < 3; ++i) draw(p);
    hostPollEvents(engine, p.id);
  }
}

}  // namespace
