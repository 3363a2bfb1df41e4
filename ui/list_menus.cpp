// Follow and jump menus. The list mutex is held while the entries are drawn
// and while a command is pushed (list mutex before eventsMutex, never the
// reverse). Render thread, inside the settings popup.
#include "ui/list_menus.h"

#include <mutex>

#include "core/popout_window.h"
#include "imgui.h"
#include "ui/ui_patterns.h"

namespace {

// One item per entry. Each entry gets its own ID scope: two entries with the
// same text (or two empty ones) must still be separate items.
void listItems(PopoutWindow& window, const std::vector<TextSlot>& list, UiCommand code) {
  for (size_t i = 0; i < list.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    actionItem(window, list[i].text, code, static_cast<float>(i));
    ImGui::PopID();
  }
}

}  // namespace

void drawFollowMenu(PopoutWindow& window) {
  if (!ImGui::BeginMenu("Follow")) return;
  actionItem(window, "Player camera", UiCommand::FollowPlayerCamera);
  actionItem(window, "Selected loco", UiCommand::FollowSelectedLoco);
  actionItem(window, "Stop following", UiCommand::ToggleFollowMode);
  {
    std::lock_guard<std::mutex> lock(window.locoListMutex);
    if (!window.locoList.empty()) {
      ImGui::Separator();
      listItems(window, window.locoList, UiCommand::FollowLoco);
    }
  }
  ImGui::EndMenu();
}

void drawJumpMenu(PopoutWindow& window) {
  if (!ImGui::BeginMenu("Jump to Location")) return;
  std::lock_guard<std::mutex> lock(window.locationListMutex);
  if (window.locationList.empty())
    ImGui::TextDisabled("(loading...)");
  else
    listItems(window, window.locationList, UiCommand::JumpToLocation);
  ImGui::EndMenu();
}
