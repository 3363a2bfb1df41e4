// Ring buffer behind InputEventQueue; each call holds the mutex only for its copy.
#include "core/input_event_queue.h"

namespace {

InputEvent& at(InputEventQueue& q, int i) { return q.items[(q.head + i) % kInputEventQueueCapacity]; }

// Index from the front of the newest event of the kind; -1 if none.
int newest(InputEventQueue& q, int32_t kind) {
  for (int i = q.count - 1; i >= 0; --i)
    if (at(q, i).kind == kind) return i;
  return -1;
}

}  // namespace

bool pushEvent(InputEventQueue& queue, const InputEvent& event) noexcept {
  std::lock_guard<std::mutex> lock(queue.mutex);
  if (queue.count >= kInputEventQueueCapacity) return false;
  at(queue, queue.count) = event;
  ++queue.count;
  return true;
}

void pushOwedEvent(InputEventQueue& queue, const InputEvent& event) noexcept {
  std::lock_guard<std::mutex> lock(queue.mutex);
  if (queue.count >= kInputEventQueueCapacity) {
    int gone = newest(queue, kEventMouseMove);
    if (gone < 0) gone = newest(queue, kEventWheel);
    if (gone < 0) return;  // all presses, releases and commands: nothing to spare
    for (int i = gone; i + 1 < queue.count; ++i) at(queue, i) = at(queue, i + 1);
    --queue.count;
  }
  at(queue, queue.count) = event;
  ++queue.count;
}

int popEvents(InputEventQueue& queue, InputEvent* out, int maxEvents) noexcept {
  if (maxEvents <= 0 || out == nullptr) return 0;
  std::lock_guard<std::mutex> lock(queue.mutex);
  int moved = 0;
  while (moved < maxEvents && queue.count > 0) {
    out[moved++] = queue.items[queue.head];
    queue.head = (queue.head + 1) % kInputEventQueueCapacity;
    --queue.count;
  }
  return moved;
}

int queuedEventCount(InputEventQueue& queue) noexcept {
  // The count may be out of date as soon as the lock is released.
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.count;
}
