// The rows of one interface window as the user sees them in the last frame,
// one line per row, top to bottom, read from the items the UI library
// reported (test-engine hooks) and from the texts and lines in its draw list:
//   "[x] Label" / "[ ] Label"   menu item with / without its check mark
//   "menu Label"                a menu
//   "slider Label [shown]"      a slider and the value text it shows
//   "button Shown"              any other control, with the text on it
//   "heading Text"              a line of disabled text
//   "text Text"                 a line of plain text
//   "----"                      a separator
// A row inside a disabled block ends in " (greyed)". Leading spaces of a
// label are kept. Separators are found by the style's separator colour, so
// it must differ from every other colour the window draws with.
#pragma once
#include <string>

#include "imgui.h"
#include "imgui_internal.h"

std::string uiOutline(ImGuiWindow* window);

// The deepest open popup or menu, or null.
ImGuiWindow* uiDeepestPopup();

// The text of the tooltip shown in the last frame, lines joined by "\n";
// empty when none is shown.
std::string uiTooltipText();
