// One view's keyboard in its interface: the keys and characters its input
// handed this frame, Esc closing the innermost open popup or menu, and the
// filters of its two list menus. Render thread.
#pragma once
#include "core/ui_input_queue.h"
#include "ui/name_filter.h"

struct ViewKeys {
  UiKeyboardFrame frame;  // this frame's; used up by the map interface
  // After Esc closed a menu, the pointer is hidden from the interface until
  // it moves, a button changes or the wheel turns: a menu opens again on
  // hover, and the pointer still rests on the item that opened it.
  bool pointerHidden = false;
  UiPointerState hiddenAt;
  UiPointerState fed;  // the pointer as this frame's input had it
  NameFilter locoFilter, locationFilter;
};

// Before the UI frame: the frame's keyboard, and the pointer as the
// interface is to see it (not present while hidden).
void takeViewKeys(ViewKeys& keys, UiInputFrame& input) noexcept;

// After the map interface, in its UI frame: Esc closes the innermost open
// popup or menu, one level a press. The frame's keys are used up, and the
// filter of a list menu that was not open is cleared.
void finishViewKeys(ViewKeys& keys);
