// The command codes of kind-6 events that the map interface sends to the host,
// and the one send operation. Render thread (the thread that draws the frame).
#pragma once
#include <cstdint>

struct PopoutWindow;

enum class UiCommand : int32_t {
  CenterOnPlayer = 1,
  ToggleFollowMode = 2,
  FollowPlayerCamera = 3,
  FollowSelectedLoco = 4,
  FollowLoco = 5,
  JumpToLocation = 6,
  RotateMap = 7,
  ResetRotation = 8,
  ToggleSyncRotation = 9,
  ToggleFollowPlayer = 10,
  OpenPopout = 11,
  SelectTheme = 12,
  OverlayAlphaChanged = 13,
  OverlayClosed = 14,
  OverlayMapAlphaChanged = 15,
  SetTerravueFlag = 16,
  TerravueScaleChanged = 17,
  AllSwitchesNormal = 18,
  AllSwitchesThrown = 19,
  TogglePanDisablesFollow = 20,
  ToggleRightClickRecenters = 21,
  OverlayMapBgAlphaChanged = 22,
  HideCarsToggled = 23,
  CullThresholdChanged = 24,
  HideMuTrailingUnitsToggled = 25,
  LocoIconBoostChanged = 26,
  ShowEotdToggled = 27,
  HideEotdWhenIconsVisibleToggled = 28,
  EotdDotSizeChanged = 29,
  TrackLabelsToggled = 30,
  LabelFontSizeMaxChanged = 31,
  LabelLineWeightChanged = 32,
  LabelHideBeyondChanged = 33,
  LeaderLinesToggled = 34,
  SpreadLabelsToggled = 35,
  ParallelToTrackToggled = 36,
  MergeSameNameToggled = 37,
  LabelMergeBeyondChanged = 38,
  LabelIndustryBeyondChanged = 39,
  RepairTracksToggled = 40,
  DieselStandsToggled = 41,
  CoalLoadersToggled = 42,
  InterchangesToggled = 43,
  UtilityHideBeyondChanged = 44,
  LabelHideAllBeyondChanged = 45,
  AvoidTrackLinesToggled = 46,
  LabelFontSizeMinChanged = 47,
  LabelHideOverlapsToggled = 48,
};

constexpr int kUiCommandCount = 48;

// Pushes {6, code, a, b} onto window.events (dropped silently when full).
// Takes eventsMutex inside the push: callers may hold a list mutex, never it.
void sendUiCommand(PopoutWindow& window, UiCommand code, float a = 0.0f, float b = 0.0f) noexcept;
