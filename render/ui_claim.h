// Where the current UI context takes the pointer after its frame: the windows
// that take the mouse, as drawn, or everywhere while a popup or menu is open
// (a press anywhere then closes it). Render thread, after the UI frame.
#pragma once
#include "core/ui_input_queue.h"

UiClaim currentUiClaim();
