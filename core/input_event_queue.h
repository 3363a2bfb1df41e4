// Bounded FIFO of InputEvent (256) with its own mutex. Pushed from the window
// and render threads, drained by the host's poll; no allocation ever.
#pragma once
#include <mutex>

#include "core/input_event.h"

constexpr int kInputEventQueueCapacity = 256;

struct InputEventQueue {
  std::mutex mutex;  // a window's eventsMutex
  InputEvent items[kInputEventQueueCapacity] = {};
  int head = 0;   // index of the oldest event
  int count = 0;  // events queued
};

// Appends at the back; drops the event when the queue is full. True if kept.
bool pushEvent(InputEventQueue& queue, const InputEvent& event) noexcept;
// The release of a press the queue took: it must reach the host, or the
// host's drag never ends. A full queue makes room by letting go of its
// newest mouse move, or else of its newest wheel step.
void pushOwedEvent(InputEventQueue& queue, const InputEvent& event) noexcept;
// Moves up to maxEvents events from the front into out; returns how many.
int popEvents(InputEventQueue& queue, InputEvent* out, int maxEvents) noexcept;
int queuedEventCount(InputEventQueue& queue) noexcept;
