// Settings menus as tables of rows (label, field, range, command), drawn by
// one loop that applies the matching control pattern to each row.
// Render thread, inside the settings popup.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/popout_window.h"
#include "ui/ui_patterns.h"

using BoolField = std::atomic<bool>& (*)(PopoutWindow&);
using FloatField = std::atomic<float>& (*)(PopoutWindow&);

// Field resolvers, one instantiation per field.
template <std::atomic<bool> PopoutWindow::*M>
std::atomic<bool>& windowBool(PopoutWindow& w) { return w.*M; }
template <std::atomic<float> PopoutWindow::*M>
std::atomic<float>& windowFloat(PopoutWindow& w) { return w.*M; }
template <std::atomic<bool> TrackLabelStyle::*M>
std::atomic<bool>& styleBool(PopoutWindow& w) { return w.trackLabelStyle.*M; }
template <std::atomic<float> TrackLabelStyle::*M>
std::atomic<float>& styleFloat(PopoutWindow& w) { return w.trackLabelStyle.*M; }
// The in-game overlay's alphas, process-wide: defined with the overlay's
// state (overlay/overlay_state.cpp), which sits above the interface.
std::atomic<float>& overlayWindowAlpha(PopoutWindow&);
std::atomic<float>& overlayMapElementsAlpha(PopoutWindow&);
std::atomic<float>& overlayMapBackgroundAlpha(PopoutWindow&);

enum class RowKind : uint8_t { Separator, Heading, LocalSwitch, Slider, FlagSwitch, Action };
// Companion-mod capability a row needs to be enabled.
enum class Needs : uint8_t { Nothing, CapA, CapB };

struct SettingRow {
  RowKind kind;
  const char* label;
  UiCommand code;
  BoolField flag;        // LocalSwitch
  FloatField value;      // Slider
  SliderParams params;       // Slider
  FloatField rangeMax;   // Slider: upper end read from this field, if set
  int tag;               // Slider: A carries tag, B the value; FlagSwitch: bit number
  Needs needs;
  int listedWithBit;     // row listed only while this bit of terravueFlags is set (-1: always)
};

constexpr SettingRow separatorRow(Needs needs = Needs::Nothing) {
  return {RowKind::Separator, "", UiCommand{}, nullptr, nullptr, {}, nullptr, -1, needs, -1};
}
constexpr SettingRow headingRow(const char* label, Needs needs = Needs::Nothing) {
  return {RowKind::Heading, label, UiCommand{}, nullptr, nullptr, {}, nullptr, -1, needs, -1};
}
constexpr SettingRow switchRow(const char* label, BoolField field, UiCommand code) {
  return {RowKind::LocalSwitch, label, code, field, nullptr, {}, nullptr, -1, Needs::Nothing, -1};
}
constexpr SettingRow sliderRow(const char* label, FloatField field, SliderParams params,
                               UiCommand code, FloatField rangeMax = nullptr) {
  return {RowKind::Slider, label, code, nullptr, field, params, rangeMax, -1, Needs::Nothing, -1};
}
constexpr SettingRow taggedSliderRow(const char* label, FloatField field, SliderParams params,
                                     UiCommand code, int tag, Needs needs = Needs::Nothing) {
  return {RowKind::Slider, label, code, nullptr, field, params, nullptr, tag, needs, -1};
}
constexpr SettingRow flagRow(const char* label, int bit, Needs needs, int listedWithBit = -1) {
  return {RowKind::FlagSwitch, label, UiCommand::SetTerravueFlag, nullptr, nullptr, {}, nullptr,
          bit, needs, listedWithBit};
}
constexpr SettingRow actionRow(const char* label, UiCommand code, Needs needs = Needs::Nothing) {
  return {RowKind::Action, label, code, nullptr, nullptr, {}, nullptr, -1, needs, -1};
}

// What the rows of one frame are judged against; read once by the caller.
struct RowContext {
  bool capA = false;
  bool capB = false;
  int32_t terravueFlags = 0;
};

void drawRows(PopoutWindow& window, const SettingRow* rows, size_t count,
              const RowContext& context = {});

template <size_t N>
void drawRows(PopoutWindow& window, const SettingRow (&rows)[N], const RowContext& context = {}) {
  drawRows(window, rows, N, context);
}
