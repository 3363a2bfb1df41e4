// Key codes and typed text turned into the input queue's Key and Char events.
#include "core/ui_keyboard.h"

// Maps virtual-key codes to the interface's keys and turns typed UTF-16 units into Char events.
// pushTypedUnitLocked feeds each unit to joinUtf16, whose joiner carries a high surrogate over to
// the next call, and queues the finished character if typesText accepts it. The units of one text
// must therefore come in order through the same joiner.
bool uiKeyFromVirtualKey(int virtualKey, UiKey* key) noexcept {
  switch (virtualKey) {
    case kVirtualKeyEscape: *key = UiKey::Escape; return true;
    case kVirtualKeyEnter: *key = UiKey::Enter; return true;
    case kVirtualKeyBackspace: *key = UiKey::Backspace; return true;
    case kVirtualKeyLeft: *key = UiKey::Left; return true;
    case kVirtualKeyRight: *key = UiKey::Right; return true;
    case kVirtualKeyUp: *key = UiKey::Up; return true;
    case kVirtualKeyDown: *key = UiKey::Down; return true;
    default: return false;
  }
}

bool joinUtf16(Utf16Joiner& joiner, char16_t unit, uint32_t* codePoint) noexcept {
  const char16_t high = joiner.high;
  // Cleared before the unit is examined, so a stale high surrogate never pairs later: D83D then
  // 'a' gives just 'a'.
  joiner.high = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    joiner.high = unit;
    return false;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high == 0) return false;
    *codePoint = 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (unit - 0xDC00u);
    return true;
  }
  *codePoint = unit;
  return true;
}

bool typesText(uint32_t codePoint) noexcept {
  return codePoint >= 0x20 && !(codePoint >= 0x7F && codePoint <= 0x9F) && codePoint <= 0x10FFFF;
}

void pushTypedUnitLocked(UiInputQueue& queue, Utf16Joiner& joiner, char16_t unit) noexcept {
  uint32_t codePoint = 0;
  if (joinUtf16(joiner, unit, &codePoint) && typesText(codePoint))
    pushUiInputLocked(queue, uiChar(codePoint));
}
