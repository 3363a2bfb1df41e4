// Keys and typed text on their way into a view's input queue: which keys the
// interface knows (by Windows virtual-key code, the same numbers the overlay's
// exports take), and UTF-16 units joined into characters. A pop-out window's
// thread and the host's thread (for the overlay) use them. Portable.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/ui_input_queue.h"

// Windows virtual-key codes of the interface's keys.
constexpr int kVirtualKeyBackspace = 0x08;
constexpr int kVirtualKeyEnter = 0x0D;
constexpr int kVirtualKeyEscape = 0x1B;
constexpr int kVirtualKeyLeft = 0x25;
constexpr int kVirtualKeyUp = 0x26;
constexpr int kVirtualKeyRight = 0x27;
constexpr int kVirtualKeyDown = 0x28;

// The interface's key for a virtual-key code; false for any other key.
bool uiKeyFromVirtualKey(int virtualKey, UiKey* key) noexcept;

// A high surrogate waiting for its low one. A unit that does not complete a
// pair drops what waited; a low surrogate alone is dropped.
struct Utf16Joiner {
  char16_t high = 0;
};

// Feeds one UTF-16 unit; true with *codePoint set when it ends a character.
bool joinUtf16(Utf16Joiner& joiner, char16_t unit, uint32_t* codePoint) noexcept;

// A character that types text: no control character (C0, DEL, C1), which
// reach the interface as keys if at all.
bool typesText(uint32_t codePoint) noexcept;

// The character a unit completes, if it types text, onto the queue (whose
// mutex the caller holds).
void pushTypedUnitLocked(UiInputQueue& queue, Utf16Joiner& joiner, char16_t unit) noexcept;
