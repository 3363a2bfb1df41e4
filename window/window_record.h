// A pop-out window's record as the window side makes it: the shared record
// with its swap chain holder (render/present_targets.h), made before the
// record is registered, so every thread that finds the record finds it too.
// The overlay's record (core's makePopoutWindow) has none.
#pragma once
#include "core/window_registry.h"

WindowRef makeWindowRecord();
