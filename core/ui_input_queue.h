// One map view's input for its interface: what the pointer and the keyboard
// did since the view's last UI frame, in order, and the interface's claim on
// the pointer as of that frame. The thread that receives the input (a window
// thread, or the host's for the overlay's keys) adds; the render thread takes
// a frame's worth before each UI frame and publishes the claim after it. One
// mutex, held only to add, take or publish.
#pragma once
#include <cstdint>
#include <mutex>

enum class UiInputKind : uint8_t {
  PointerMove,  // x, y in the view's pixels
  PointerGone,  // left the view, or handed to the host for its drag: no hover
  Button,       // code 0 left, 1 right; down
  Wheel,        // rawWheel in the system's units of 120 a notch
  Key,          // code a UiKey; down: pressed (again, when held: a repeat), else released
  Char,         // code a typed character's code point, surrogate pairs already joined
};

// The keys the interface uses.
enum class UiKey : uint8_t { Escape, Enter, Backspace, Left, Right, Up, Down };
constexpr int kUiKeys = 7;

struct UiInputEvent {
  UiInputKind kind = UiInputKind::PointerMove;
  bool down = false;
  int32_t code = 0;
  int32_t rawWheel = 0;
  float x = 0.0f, y = 0.0f;
};

inline UiInputEvent uiPointerMove(float x, float y) {
  UiInputEvent e;
  e.kind = UiInputKind::PointerMove;
  e.x = x;
  e.y = y;
  return e;
}
inline UiInputEvent uiPointerGone() {
  UiInputEvent e;
  e.kind = UiInputKind::PointerGone;
  return e;
}
inline UiInputEvent uiButton(int32_t button, bool down) {
  UiInputEvent e;
  e.kind = UiInputKind::Button;
  e.code = button;
  e.down = down;
  return e;
}
inline UiInputEvent uiWheel(int32_t rawWheel) {
  UiInputEvent e;
  e.kind = UiInputKind::Wheel;
  e.rawWheel = rawWheel;
  return e;
}
inline UiInputEvent uiKey(UiKey key, bool down) {
  UiInputEvent e;
  e.kind = UiInputKind::Key;
  e.code = static_cast<int32_t>(key);
  e.down = down;
  return e;
}
inline UiInputEvent uiChar(uint32_t codePoint) {
  UiInputEvent e;
  e.kind = UiInputKind::Char;
  e.code = static_cast<int32_t>(codePoint);
  return e;
}

constexpr int kUiButtons = 2;

// The pointer as an interface frame sees it.
struct UiPointerState {
  bool present = false;  // false: no pointer over the view
  float x = 0.0f, y = 0.0f;
  bool down[kUiButtons] = {};
};

// Characters one frame takes at most; the rest wait for the next frames.
constexpr int kUiFrameChars = 16;

// The keyboard as an interface frame sees it: bit 1 << UiKey of each mask.
struct UiKeyboardFrame {
  uint8_t down = 0;     // held after the frame's events
  uint8_t pressed = 0;  // pressed or repeated in this frame
  int charCount = 0;
  uint32_t chars[kUiFrameChars] = {};  // typed in this frame, in order
};

inline bool uiKeyPressed(const UiKeyboardFrame& keys, UiKey key) {
  return (keys.pressed & (1u << static_cast<unsigned>(key))) != 0;
}

// What one UI frame is handed: the pointer after the events it took, the
// wheel steps among them, and the keyboard.
struct UiInputFrame {
  UiPointerState pointer;
  int32_t rawWheel = 0;
  UiKeyboardFrame keys;
};

// Where the interface takes a press: its windows as drawn in its last frame,
// or everywhere while a popup or menu is open. View pixels.
constexpr int kUiClaimRects = 16;
struct UiClaimRect {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};
struct UiClaim {
  bool everywhere = false;
  int count = 0;
  UiClaimRect rects[kUiClaimRects];
};

// Enough for a few dozen clicks between two frames; a flood beyond it is
// folded into its net effect, so the queue never grows and never allocates.
constexpr int kUiInputCapacity = 64;

struct UiInputQueue {
  std::mutex mutex;
  UiInputEvent items[kUiInputCapacity];
  int head = 0;
  int count = 0;
  UiPointerState applied;  // what the interface was handed by the last take
  uint8_t appliedKeys = 0;  // the keys held as of the last take
  UiClaim claim;
};

// Adds an event at the back: a move right after a move (or after the pointer
// went) replaces it, wheel steps in a row add up. A full queue is first
// folded into the moves and button changes that leave its end state, with
// the keys and characters kept in order as far as they fit (the newest go)
// and every key that ends up released released.
void pushUiInput(UiInputQueue& queue, const UiInputEvent& event) noexcept;
void pushUiInputLocked(UiInputQueue& queue, const UiInputEvent& event) noexcept;

// Render thread, before a UI frame: takes events from the front for as long
// as a frame can show them apart, the way the UI library's own input queue
// trickles them in newer versions: a button that changed once this frame
// waits for the next for its next change, and so does a move or wheel step
// after a button change. A press and its release between two frames thus
// make a click over two frames, at the press's position. Keys likewise: a
// key pressed once this frame waits for the next for its next press, and a
// press after characters (or a character after a press) waits too, so a
// Backspace between two letters deletes what it followed. At most
// kUiFrameChars characters a frame.
UiInputFrame takeUiInputFrame(UiInputQueue& queue) noexcept;

// Render thread, after a UI frame: where the interface takes the pointer now.
void publishUiClaim(UiInputQueue& queue, const UiClaim& claim) noexcept;

// Whether the last published claim takes a press at x, y.
bool uiClaimsPointLocked(const UiInputQueue& queue, float x, float y) noexcept;
