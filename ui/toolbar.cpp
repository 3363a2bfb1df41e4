// The toolbar window: status text, buttons with their colours and tooltips,
// and the settings popup drawn under the toolbar's style values.
// Render thread, inside an ImGui frame.
#include "ui/toolbar.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/popout_window.h"
#include "ui/settings_popup.h"
#include "ui/toolbar_symbols.h"
#include "ui/ui_command.h"

namespace {

// At 96 DPI, like the strip's height.
constexpr float kButtonW = 22.0f;
// With the window padding of 2 above and below, 18 fills the 22-unit strip exactly.
constexpr float kButtonH = 18.0f;
constexpr float kButtonGap = 4.0f;

// Picks near-black or near-white text by the weighted brightness of k, ignoring its alpha. Pure
// green gives 0.587 and gets dark text, pure blue gives 0.114 and gets light text.
ImVec4 textColorOn(const ImVec4& k) {
  const float luma = 0.299f * k.x + 0.587f * k.y + 0.114f * k.z;
  return luma > 0.45f ? ImVec4(0.1f, 0.1f, 0.1f, 1.0f) : ImVec4(0.95f, 0.95f, 0.95f, 1.0f);
}

// One toolbar button of `size` at `offset` from the window's left edge in colour k.
bool coloredButton(const char* label, float offset, ImVec2 size, const ImVec4& k) {
  // Keeps the button on the status text's line. An offset of exactly 0 would mean "right after the
  // previous item" to SameLine, not the left edge.
  ImGui::SameLine(offset);
  ImGui::PushStyleColor(ImGuiCol_Button, k);
  ImGui::PushStyleColor(ImGuiCol_Text, textColorOn(k));
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor(2);
  return clicked;
}

// A button whose label is one symbol glyph. Without the glyph the label is
// drawn transparent (its fallback "?" stays hidden) and the symbol's shape
// takes its place, in the label's colour. Label, id and size are unchanged.
bool symbolButton(const char* label, float offset, ImVec2 size, const ImVec4& k,
                  ToolbarSymbol symbol) {
  if (toolbarGlyphPresent(symbol)) return coloredButton(label, offset, size, k);
  ImGui::SameLine(offset);
  const ImVec4 text = textColorOn(k);
  ImGui::PushStyleColor(ImGuiCol_Button, k);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(text.x, text.y, text.z, 0.0f));
  const bool clicked = ImGui::Button(label, size);
  ImGui::PopStyleColor(2);
  // A clipped button needs no shape, but its click result is still returned.
  if (!ImGui::IsItemVisible()) return clicked;
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  // The shape goes straight to the draw list and submits no item, so the caller's IsItemHovered
  // still refers to the button. GetColorU32 applies the style's alpha to the shape's colour.
  drawToolbarSymbol(ImGui::GetWindowDrawList(), symbol,
                    ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), ImGui::GetFontSize(),
                    ImGui::GetColorU32(text));
  return clicked;
}

// Copies the text under statusMutex and draws after releasing it, so a writer waits only for the
// copy. The last byte is set here, so the text ends even if the source fills its buffer.
// TextUnformatted keeps a "%" in it literal.
void drawStatusText(PopoutWindow& window) {
  char text[kStatusTextBytes];
  {
    std::lock_guard<std::mutex> lock(window.statusMutex);
    std::memcpy(text, window.statusText, kStatusTextBytes - 1);
  }
  text[kStatusTextBytes - 1] = '\0';
  ImGui::TextUnformatted(text);
}

}  // namespace

void drawToolbar(PopoutWindow& window, ImVec2 origin, float width, float height,
                 bool reserveCorner, bool inGame, float scale) {
  // At scale 1.25 the height is 27.5, rounded to 28; position and size both use this value, so the
  // bottom edge meets the map's.
  const float strip = toolbarStripHeight(scale);
  ImGui::SetNextWindowPos(ImVec2(origin.x, origin.y + height - strip), ImGuiCond_Always,
                          ImVec2(0, 0));
  ImGui::SetNextWindowSize(
      ImVec2(reserveCorner ? width - kToolbarCornerReserve * scale : width, strip));
  // Begin reads the padding and border, so these come before it. They are popped only after the
  // popup, which is meant to inherit them.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f * scale, 2.0f * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f * scale, 2.0f * scale));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
  ImGui::Begin("##toolbar", nullptr, flags);
  drawStatusText(window);

  const ImVec4 base = ImGui::GetStyle().Colors[ImGuiCol_TitleBgActive];
  // Each channel is raised by 40% and capped at 1: 0.3 becomes 0.42, 0.8 becomes 1.
  const ImVec4 bright(std::min(1.0f, base.x * 1.4f), std::min(1.0f, base.y * 1.4f),
                      std::min(1.0f, base.z * 1.4f), 1.0f);
  // Buttons are placed from the right content edge m inwards. At scale 1 the step is 26, so
  // settings starts at m - 22, follow at m - 48 and pop-out at m - 74.
  const float m = ImGui::GetContentRegionMax().x;
  const float buttonW = kButtonW * scale;
  const ImVec2 button(buttonW, kButtonH * scale);
  const float step = buttonW + kButtonGap * scale;

  if (inGame) {
    if (coloredButton(">>##popout", m - 2 * step - buttonW, button, base))
      sendUiCommand(window, UiCommand::OpenPopout);
    // IsItemHovered asks about the last item submitted, so it must directly follow its button.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Open in popout window");
  }

  // Loaded once, so the button's colour and its tooltip agree within a frame.
  const bool following = window.followPlayer.load();
  if (symbolButton("\xE2\x97\x8E##follow", m - step - buttonW, button, following ? bright : base,
                   ToolbarSymbol::Bullseye))
    sendUiCommand(window, UiCommand::ToggleFollowPlayer);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", following ? "Following player position\nClick to stop"
                                      : "Follow player position");

  if (symbolButton("\xE2\x9A\x99##cfg", m - buttonW, button, base, ToolbarSymbol::Gear))
    ImGui::OpenPopup("##settings");

  // A popup's id depends on the window's ID stack, so OpenPopup and BeginPopup must run in the
  // same scope. EndPopup is called only when BeginPopup returned true.
  if (ImGui::BeginPopup("##settings")) {
    drawSettingsPopup(window, inGame);
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar(3);
  ImGui::End();
}
