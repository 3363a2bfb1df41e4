// The plain all-pairs spreading pass over a frame's label boxes.
// Render thread (and tests).
#include "labels/track_label_spread.h"

void spreadLabelsReference(LabelBox* boxes, size_t count) {
  if (count < 2) return;
  for (int sweep = 0; sweep < kSpreadMaxSweeps; ++sweep) {
    bool moved = false;
    for (size_t i = 0; i + 1 < count; ++i) {
      for (size_t k = i + 1; k < count; ++k) {
        if (spreadPair(boxes[i], boxes[k])) moved = true;
      }
    }
    if (!moved) break;
  }
}
