// The 16-byte event record shared with the host byte for byte.
#pragma once
#include "vantor_native.h"

static_assert(sizeof(InputEvent) == 16, "InputEvent is 16 bytes in the host's layout");

enum InputEventKind : int32_t {
  kEventMouseMove = 0,
  kEventLeftDown = 1,
  kEventLeftUp = 2,
  kEventRightDown = 3,
  kEventRightUp = 4,
  kEventWheel = 5,
  kEventCommand = 6,
};
