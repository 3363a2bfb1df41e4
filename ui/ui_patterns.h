// The five ways a map-interface control reports to the host, as one-line
// helpers: each control names its label, field and command. Render thread,
// inside an ImGui frame.
#pragma once
#include <atomic>

#include "imgui.h"
#include "ui/ui_command.h"

struct PopoutWindow;

// Action: a menu item that sends {code, a, 0} when clicked. Returns the click.
bool actionItem(PopoutWindow& window, const char* label, UiCommand code, float a = 0.0f);

// Host-owned switch: the check mark shows the field; a click only sends.
void hostSwitchItem(PopoutWindow& window, const char* label, const std::atomic<bool>& field,
                    UiCommand code);

// Host-owned choice: the check mark shows `checked`; a click sends {code, a, b}.
void hostChoiceItem(PopoutWindow& window, const char* label, bool checked, UiCommand code, float a,
                    float b = 0.0f);

// Plug-in-owned switch: reads the field once, shows it, inverts it on a click
// and then sends {code, 0, 0}. Returns the value read (before any click).
bool localSwitchItem(PopoutWindow& window, const char* label, std::atomic<bool>& field,
                     UiCommand code);

struct SliderParams {
  float min;
  float max;
  const char* format;
  float width;  // at the base font (kBaseFontPx); it grows with the view's font
  bool logarithmic;
  float displayScale = 1.0f;  // the slider shows field × displayScale (100 for percent)
};

// Slider: stores every change at once so the map follows the drag, and sends
// the stored value once when released after an edit. With tag ≥ 0 the
// command is {code, tag, value}, else {code, value, 0}.
void commandSlider(PopoutWindow& window, const char* label, std::atomic<float>& field,
                   const SliderParams& params, UiCommand code, int tag = -1);
