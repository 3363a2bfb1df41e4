// Follow and jump menus. The list mutex is held while the entries are drawn
// and while a command is pushed (list mutex before eventsMutex, never the
// reverse). Render thread, inside the settings popup.
#include "ui/list_menus.h"

#include <mutex>

#include "core/popout_window.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "ui/ui_patterns.h"

namespace {

// A menu item that shows the host's text whole. The UI library ends a
// label's visible part at "##" ("Yard##2" would show as "Yard"), so the item
// gets no visible label of its own: the text's width is declared in the
// label column and the text is drawn there as it was sent.
bool hostTextItem(const char* text) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* menu = g.CurrentWindow;
  if (menu->SkipItems) return false;
  const ImVec2 labelPos(menu->DC.CursorPos.x + menu->DC.MenuColumns.OffsetLabel,
                        menu->DC.CursorPos.y + menu->DC.CurrLineTextBaseOffset);
  menu->DC.MenuColumns.DeclColumns(0.0f, ImGui::CalcTextSize(text, nullptr, false).x, 0.0f, 0.0f);
  const bool clicked = ImGui::MenuItem("##entry");
  ImGui::RenderText(labelPos, text, nullptr, false);
  // test builds: the item is known by the text it shows
  IMGUI_TEST_ENGINE_ITEM_INFO(g.LastItemData.ID, text,
                              g.LastItemData.StatusFlags | ImGuiItemStatusFlags_Checkable);
  return clicked;
}

// One item per entry. Each entry gets its own ID scope: two entries with the
// same text (or two empty ones) must still be separate items.
void listItems(PopoutWindow& window, const std::vector<TextSlot>& list, UiCommand code) {
  for (size_t i = 0; i < list.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (hostTextItem(list[i].text)) sendUiCommand(window, code, static_cast<float>(i));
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
