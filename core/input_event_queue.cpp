// Ring buffer behind InputEventQueue; each call holds the mutex only for its copy.
#include "core/input_event_queue.h"

void pushEvent(InputEventQueue& queue, const InputEvent& event) noexcept {
  std::lock_guard<std::mutex> lock(queue.mutex);
  // When full, the newest event is lost and the queued ones keep their order.
  if (queue.count >= kInputEventQueueCapacity) return;
  // The free slot follows the last event, wrapping round: head 250 with 10 queued gives 260 % 256
  // = 4.
  queue.items[(queue.head + queue.count) % kInputEventQueueCapacity] = event;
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
