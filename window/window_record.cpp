// The record of a pop-out window with what its window and render threads own.
#include "window/window_record.h"

#include "render/present_targets.h"

WindowRef makeWindowRecord() {
  WindowRef record = makePopoutWindow();
  record->nativeWindow = std::make_shared<NativeWindow>();
  record->targets = makePresentTargets();
  return record;
}

PresentSurface presentSurfaceOf(const PopoutWindow& record) noexcept {
  PresentSurface surface;
  if (const NativeWindow* native = record.nativeWindow.get()) {
    surface.contentHwnd = native->contentHwnd.load();
    surface.dpi = native->dpi.load();
  }
  return surface;
}
