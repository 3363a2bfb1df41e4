// The ring behind UiInputQueue, its folding when full, and the take that
// trickles a frame's worth into the interface. Any thread, under the mutex.
#include "core/ui_input_queue.h"

#include <cstdint>

namespace {

bool isPointer(UiInputKind kind) {
  return kind == UiInputKind::PointerMove || kind == UiInputKind::PointerGone;
}

bool isKeyboard(UiInputKind kind) { return kind == UiInputKind::Key || kind == UiInputKind::Char; }

bool validButton(int32_t code) { return code >= 0 && code < kUiButtons; }
bool validKey(int32_t code) { return code >= 0 && code < kUiKeys; }
uint8_t keyBit(int32_t code) { return static_cast<uint8_t>(1u << code); }

void applyKey(uint8_t& held, const UiInputEvent& e) {
  if (e.kind != UiInputKind::Key || !validKey(e.code)) return;
  if (e.down)
    held = static_cast<uint8_t>(held | keyBit(e.code));
  else
    held = static_cast<uint8_t>(held & ~keyBit(e.code));
}

int32_t addWheel(int32_t sum, int32_t step) {
  const int64_t total = static_cast<int64_t>(sum) + step;
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(total);
}

void apply(UiPointerState& pointer, int32_t& rawWheel, const UiInputEvent& e) {
  switch (e.kind) {
    case UiInputKind::PointerMove:
      pointer.present = true;
      pointer.x = e.x;
      pointer.y = e.y;
      break;
    case UiInputKind::PointerGone:
      pointer.present = false;
      break;
    case UiInputKind::Button:
      if (validButton(e.code)) pointer.down[e.code] = e.down;
      break;
    case UiInputKind::Wheel:
      rawWheel = addWheel(rawWheel, e.rawWheel);
      break;
    case UiInputKind::Key:
    case UiInputKind::Char:
      break;
  }
}

UiInputEvent& at(UiInputQueue& q, int i) { return q.items[(q.head + i) % kUiInputCapacity]; }

void append(UiInputQueue& q, const UiInputEvent& e) {
  at(q, q.count) = e;
  ++q.count;
}

// Room the fold keeps for keys and characters: the rest of the queue less
// the pointer's four events, a release of every key and the event to come.
constexpr int kFoldedKeyboard = kUiInputCapacity - 4 - kUiKeys - 1;

// The queue replaced by what it leaves behind: the last pointer position, the
// buttons that end up changed, the wheel steps summed (clicks within it go),
// then the keys and characters in order while they fit, and a release of
// each key that ends up up although the kept events leave it down.
void fold(UiInputQueue& q) {
  UiPointerState end = q.applied;
  int32_t rawWheel = 0;
  uint8_t keysAtEnd = q.appliedKeys, keysKept = q.appliedKeys;
  UiInputEvent keyboard[kFoldedKeyboard];
  int kept = 0;
  for (int i = 0; i < q.count; ++i) {
    const UiInputEvent& e = at(q, i);
    if (!isKeyboard(e.kind)) {
      apply(end, rawWheel, e);
      continue;
    }
    applyKey(keysAtEnd, e);
    if (kept < kFoldedKeyboard) {
      keyboard[kept++] = e;
      applyKey(keysKept, e);
    }
  }
  const UiPointerState& was = q.applied;
  q.head = 0;
  q.count = 0;
  if (end.present != was.present || (end.present && (end.x != was.x || end.y != was.y)))
    append(q, end.present ? uiPointerMove(end.x, end.y) : uiPointerGone());
  for (int b = 0; b < kUiButtons; ++b)
    if (end.down[b] != was.down[b]) append(q, uiButton(b, end.down[b]));
  if (rawWheel != 0) append(q, uiWheel(rawWheel));
  for (int i = 0; i < kept; ++i) append(q, keyboard[i]);
  for (int k = 0; k < kUiKeys; ++k)
    if ((keysKept & keyBit(k)) && !(keysAtEnd & keyBit(k))) append(q, uiKey(static_cast<UiKey>(k), false));
}

}  // namespace

void pushUiInputLocked(UiInputQueue& q, const UiInputEvent& event) noexcept {
  if (q.count > 0) {
    UiInputEvent& last = at(q, q.count - 1);
    if (isPointer(last.kind) && isPointer(event.kind)) {
      last = event;
      return;
    }
    if (last.kind == UiInputKind::Wheel && event.kind == UiInputKind::Wheel) {
      last.rawWheel = addWheel(last.rawWheel, event.rawWheel);
      return;
    }
  }
  if (q.count >= kUiInputCapacity) fold(q);  // always leaves room for this one
  append(q, event);
}

void pushUiInput(UiInputQueue& q, const UiInputEvent& event) noexcept {
  std::lock_guard<std::mutex> lock(q.mutex);
  pushUiInputLocked(q, event);
}

UiInputFrame takeUiInputFrame(UiInputQueue& q) noexcept {
  std::lock_guard<std::mutex> lock(q.mutex);
  UiInputFrame frame;
  frame.pointer = q.applied;
  frame.keys.down = q.appliedKeys;
  unsigned buttonsChanged = 0;
  bool wheeled = false;
  while (q.count > 0) {
    const UiInputEvent& e = q.items[q.head];
    bool take = true;
    switch (e.kind) {
      case UiInputKind::PointerMove:
      case UiInputKind::PointerGone:
        take = buttonsChanged == 0 && !wheeled;
        break;
      case UiInputKind::Button:
        // a change to the state it already has changes nothing: taken as it is
        if (validButton(e.code) && frame.pointer.down[e.code] != e.down) {
          const unsigned bit = 1u << e.code;
          take = (buttonsChanged & bit) == 0 && !wheeled;
          if (take) buttonsChanged |= bit;
        }
        break;
      case UiInputKind::Wheel:
        take = buttonsChanged == 0;
        if (take) wheeled = true;
        break;
      case UiInputKind::Key:
        // a release is taken as it comes; an unknown key changes nothing
        if (validKey(e.code) && e.down) {
          take = (frame.keys.pressed & keyBit(e.code)) == 0 && frame.keys.charCount == 0;
          if (take) frame.keys.pressed = static_cast<uint8_t>(frame.keys.pressed | keyBit(e.code));
        }
        break;
      case UiInputKind::Char:
        take = frame.keys.pressed == 0 && frame.keys.charCount < kUiFrameChars;
        if (take) frame.keys.chars[frame.keys.charCount++] = static_cast<uint32_t>(e.code);
        break;
    }
    if (!take) break;
    apply(frame.pointer, frame.rawWheel, e);
    applyKey(frame.keys.down, e);
    q.head = (q.head + 1) % kUiInputCapacity;
    --q.count;
  }
  q.applied = frame.pointer;
  q.appliedKeys = frame.keys.down;
  return frame;
}

void publishUiClaim(UiInputQueue& q, const UiClaim& claim) noexcept {
  std::lock_guard<std::mutex> lock(q.mutex);
  q.claim = claim;
}

bool uiClaimsPointLocked(const UiInputQueue& q, float x, float y) noexcept {
  if (q.claim.everywhere) return true;
  const int count = q.claim.count < kUiClaimRects ? q.claim.count : kUiClaimRects;
  for (int i = 0; i < count; ++i) {
    const UiClaimRect& r = q.claim.rects[i];
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  }
  return false;
}
