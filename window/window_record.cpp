// The record of a pop-out window with what its window and render threads own.
#include "window/window_record.h"

#include "render/present_targets.h"

WindowRef makeWindowRecord() {
  WindowRef record = makePopoutWindow();
  record->targets = makePresentTargets();
  return record;
}
