// Test-engine hooks of the UI library: every item reports its rectangle and
// label, so interface tests can find controls by label instead of pixels.
#pragma once
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"

struct UiItemRecord {
  unsigned int id = 0;
  ImVec2 min, max;
  std::string label;
  int frame = -1;  // ImGui frame count when it was last submitted
  int statusFlags = 0;    // ImGuiItemStatusFlags reported with the label (Checkable, Checked, ...)
  bool disabled = false;  // submitted inside a disabled block
  std::string window;     // name of the window that submitted it
  int order = 0;          // position among the items of its frame
};

// Starts recording items for the current context (sets TestEngineHookItems).
void uiItemsEnable();
// Every item seen, in order of first appearance, each with its latest frame.
const std::vector<UiItemRecord>& uiItems();
// The last submitted item whose label is exactly `label`, or null.
const UiItemRecord* uiFindItem(const std::string& label);
void uiItemsClear();
// Like uiFindItem, but only an item submitted in the current (or just ended) frame.
const UiItemRecord* uiFindShownItem(const std::string& label);
// Whether a checkable item was submitted with its check mark.
inline bool uiItemChecked(const UiItemRecord& r) { return (r.statusFlags & ImGuiItemStatusFlags_Checked) != 0; }
