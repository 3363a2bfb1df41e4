// The one send operation of the map interface: a kind-6 record onto the
// window's event queue. Render thread.
#include "ui/ui_command.h"

#include "core/popout_window.h"

void sendUiCommand(PopoutWindow& window, UiCommand code, float a, float b) noexcept {
  InputEvent event{};
  event.kind = kEventCommand;
  event.x = static_cast<float>(static_cast<int32_t>(code));
  event.y = a;
  event.value = b;
  pushEvent(window.events, event);
}
