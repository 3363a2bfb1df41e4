// settings_saver.exe: saves the window settings file beside it again and
// again, through the very code the DLL closes its windows with, until it is
// ended. The settings file tests end it with TerminateProcess at random
// points of its saves, as a game killed while a window closes. Each save
// holds one number n throughout (position n, n; size 500 by 400; zoom n), so
// a file mixed from two saves shows. The first argument names an event it
// sets once its first save is done.
#include <windows.h>

#include <cstdint>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "window/window_settings_file.h"

int main(int argc, char** argv) {
  HANDLE firstSaved = argc > 1 ? OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]) : nullptr;
  const std::wstring path = windowSettingsPath();
  WindowRef window = makePopoutWindow();
  for (int32_t n = 1;; n = n % 1000000 + 1) {
    atomicStore(window->mapZoom, static_cast<float>(n));
    if (!saveWindowSettingsTo(path, *window, ScreenRect{n, n, n + 500, n + 400})) return 1;
    if (firstSaved) {
      SetEvent(firstSaved);
      CloseHandle(firstSaved);
      firstSaved = nullptr;
    }
  }
}
