// A pop-out window's record as the window side makes it: the shared record
// with its native window (window/native_window.h) and its swap chain holder
// (render/present_targets.h), both made before the record is registered, so
// every thread that finds the record finds them too. The overlay's record
// (core's makePopoutWindow) has neither.
#pragma once
#include "core/window_registry.h"
#include "render/window_frame.h"
#include "window/native_window.h"

WindowRef makeWindowRecord();

// What a frame of the record presents to (render/window_frame.h), read now
// from its native window: none for a record without one.
PresentSurface presentSurfaceOf(const PopoutWindow& record) noexcept;
