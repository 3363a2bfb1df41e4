// Follow and jump menus, each with a filter field over a long list and the
// keys that find and pick an entry. The list mutex is held while the entries
// are drawn and while a command is pushed (order: core/lock_order.h). Render
// thread, inside the settings popup.
#include "ui/list_menus.h"

#include <mutex>

#include "core/lock_order.h"
#include "core/popout_window.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "render/view_frame_state.h"
#include "ui/ui_patterns.h"

namespace {

const char kFilterHint[] = "Type to filter";
constexpr float kFieldMinWidthInFonts = 12.0f;

// A menu item that shows the host's text whole. The UI library ends a
// label's visible part at "##" ("Yard##2" would show as "Yard"), so the item
// gets no visible label of its own: the text's width is declared in the
// label column and the text is drawn there as it was sent. A highlighted
// item (the one Enter picks) looks hovered.
bool hostTextItem(const char* text, bool highlighted) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* menu = g.CurrentWindow;
  if (menu->SkipItems) return false;
  const ImVec2 labelPos(menu->DC.CursorPos.x + menu->DC.MenuColumns.OffsetLabel,
                        menu->DC.CursorPos.y + menu->DC.CurrLineTextBaseOffset);
  menu->DC.MenuColumns.DeclColumns(0.0f, ImGui::CalcTextSize(text, nullptr, false).x, 0.0f, 0.0f);
  const bool clicked = ImGui::MenuItem("##entry");
  if (highlighted && !ImGui::IsItemHovered())
    menu->DrawList->AddRectFilled(g.LastItemData.Rect.Min, g.LastItemData.Rect.Max,
                                  ImGui::GetColorU32(ImGuiCol_HeaderHovered));
  ImGui::RenderText(labelPos, text, nullptr, false);
  // test builds: the item is known by the text it shows
  IMGUI_TEST_ENGINE_ITEM_INFO(g.LastItemData.ID, text,
                              g.LastItemData.StatusFlags | ImGuiItemStatusFlags_Checkable);
  return clicked;
}

// The field across the top of the menu: the typed text (its end, when it is
// wider than the field) and a caret, or the hint while nothing is typed.
void filterField(const NameFilter& filter) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* menu = g.CurrentWindow;
  if (menu->SkipItems) return;
  const ImGuiStyle& style = g.Style;
  const float width = ImMax(ImGui::GetContentRegionAvail().x, g.FontSize * kFieldMinWidthInFonts);
  const ImVec2 size(width, ImGui::GetFrameHeight());
  const ImVec2 at = menu->DC.CursorPos;
  const ImRect bb(at, ImVec2(at.x + size.x, at.y + size.y));
  ImGui::ItemSize(size, style.FramePadding.y);
  const ImGuiID id = menu->GetID("##filter");
  if (!ImGui::ItemAdd(bb, id)) return;
  ImGui::RenderFrame(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), true, style.FrameRounding);
  const ImRect inner(ImVec2(bb.Min.x + style.FramePadding.x, bb.Min.y + style.FramePadding.y),
                     ImVec2(bb.Max.x - style.FramePadding.x, bb.Max.y - style.FramePadding.y));
  const bool empty = filter.textBytes == 0;
  const char* text = empty ? kFilterHint : filter.text;
  const float textWidth = ImGui::CalcTextSize(text, nullptr, false).x;
  const float caretWidth = ImMax(1.0f, IM_FLOOR(g.FontSize / 13.0f));
  const float shift = ImMax(0.0f, textWidth + caretWidth - inner.GetWidth());
  menu->DrawList->PushClipRect(inner.Min, inner.Max, true);
  menu->DrawList->AddText(g.Font, g.FontSize, ImVec2(inner.Min.x - shift, inner.Min.y),
                          ImGui::GetColorU32(empty ? ImGuiCol_TextDisabled : ImGuiCol_Text), text);
  const float caretX = inner.Min.x + (empty ? 0.0f : textWidth - shift);
  menu->DrawList->AddRectFilled(ImVec2(caretX, inner.Min.y), ImVec2(caretX + caretWidth, inner.Max.y),
                                ImGui::GetColorU32(ImGuiCol_Text));
  menu->DrawList->PopClipRect();
  IMGUI_TEST_ENGINE_ITEM_INFO(id, "##filter", g.LastItemData.StatusFlags);
}

// Whether the popup being drawn is the innermost open one, the one the
// keyboard speaks to.
bool innermostPopup() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.BeginPopupStack.Size > 0 && g.BeginPopupStack.Size == g.OpenPopupStack.Size;
}

// A list menu in one frame: the filter's text after the frame's typing, the
// rows it leaves, and what the keys asked of them.
struct ListFrame {
  size_t rows = 0;
  bool withField = false;
  bool keyMoved = false;  // the highlight moved by a key: keep it in view
  bool typed = false;     // the text changed: back to the top
  int picked = -1;        // the row Enter picked
};

// The frame's characters and keys, before anything of the menu is drawn.
ListFrame listKeys(ViewKeys& keys, NameFilter& filter, const std::vector<TextSlot>& list,
                   uint32_t version) {
  ListFrame f;
  f.withField = list.size() > kNameFilterFieldAbove;
  const UiKeyboardFrame& k = keys.frame;
  const bool listening = innermostPopup();
  if (listening && f.withField) {
    for (int i = 0; i < k.charCount; ++i) f.typed |= filterAppend(filter, k.chars[i]);
    if (uiKeyPressed(k, UiKey::Backspace)) f.typed |= filterBackspace(filter);
  }
  filterMatch(filter, list, version);
  f.rows = filterRowCount(filter, list.size());
  const int last = static_cast<int>(f.rows) - 1;
  // typing puts the highlight on the first match, clearing the text takes it away
  if (f.typed) filter.highlight = filter.textBytes > 0 && last >= 0 ? 0 : -1;
  if (filter.highlight > last) filter.highlight = last;
  if (listening && last >= 0) {
    if (uiKeyPressed(k, UiKey::Down)) {
      filter.highlight = filter.highlight < last ? filter.highlight + 1 : last;
      f.keyMoved = true;
    }
    if (uiKeyPressed(k, UiKey::Up)) {
      filter.highlight = filter.highlight > 0 ? filter.highlight - 1 : 0;
      f.keyMoved = true;
    }
    if (uiKeyPressed(k, UiKey::Enter) && filter.highlight >= 0) f.picked = filter.highlight;
  }
  return f;
}

// One item per row. Each entry gets its own ID scope by its position in the
// host's list: two entries with the same text (or two empty ones) must still
// be separate items, and an entry keeps its item while the filter changes.
void listRows(PopoutWindow& window, NameFilter& filter, const ListFrame& f,
              const std::vector<TextSlot>& list, UiCommand code) {
  const bool pointerMoved = ImGui::GetIO().MouseDelta.x != 0.0f || ImGui::GetIO().MouseDelta.y != 0.0f;
  for (size_t row = 0; row < f.rows; ++row) {
    const size_t entry = filterRowEntry(filter, row);
    if (entry >= list.size()) continue;
    const int r = static_cast<int>(row);
    ImGui::PushID(static_cast<int>(entry));
    if (hostTextItem(list[entry].text, r == filter.highlight))
      sendUiCommand(window, code, static_cast<float>(entry));
    if (pointerMoved && ImGui::IsItemHovered()) filter.highlight = r;
    if (f.keyMoved && r == filter.highlight) {
      const ImRect shown = ImGui::GetCurrentWindow()->InnerClipRect;
      if (!shown.Contains(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax())))
        ImGui::SetScrollHereY(0.5f);
    }
    ImGui::PopID();
  }
  if (f.typed) ImGui::SetScrollY(0.0f);
  if (f.picked >= 0) {
    const size_t entry = filterRowEntry(filter, static_cast<size_t>(f.picked));
    if (entry < list.size()) sendUiCommand(window, code, static_cast<float>(entry));
    ImGui::CloseCurrentPopup();  // as a click on the entry would
  }
}

}  // namespace

void drawFollowMenu(PopoutWindow& window) {
  if (!ImGui::BeginMenu("Follow")) return;
  ViewKeys& keys = viewFrameState(window).viewKeys;
  NameFilter& filter = keys.locoFilter;
  filter.shown = true;
  {
    std::lock_guard<std::mutex> lock(window.locoListMutex);
    const ListFrame f = listKeys(keys, filter, window.locoList, window.locoListVersion);
    if (f.withField) filterField(filter);
    actionItem(window, "Player camera", UiCommand::FollowPlayerCamera);
    actionItem(window, "Selected loco", UiCommand::FollowSelectedLoco);
    actionItem(window, "Stop following", UiCommand::ToggleFollowMode);
    if (!window.locoList.empty()) {
      ImGui::Separator();
      if (f.rows == 0) ImGui::TextDisabled("(no match)");
      listRows(window, filter, f, window.locoList, UiCommand::FollowLoco);
    }
  }
  ImGui::EndMenu();
}

void drawJumpMenu(PopoutWindow& window) {
  if (!ImGui::BeginMenu("Jump to Location")) return;
  ViewKeys& keys = viewFrameState(window).viewKeys;
  NameFilter& filter = keys.locationFilter;
  filter.shown = true;
  std::lock_guard<std::mutex> lock(window.locationListMutex);
  if (window.locationList.empty()) {
    ImGui::TextDisabled("(loading...)");
  } else {
    const ListFrame f =
        listKeys(keys, filter, window.locationList, window.locationListVersion);
    if (f.withField) filterField(filter);
    if (f.rows == 0) ImGui::TextDisabled("(no match)");
    listRows(window, filter, f, window.locationList, UiCommand::JumpToLocation);
  }
  ImGui::EndMenu();
}
