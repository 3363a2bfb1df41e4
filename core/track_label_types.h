// One host track label, a whole label set and the seventeen label settings,
// as stored in a window's record.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

struct TrackLabel {
  char name[64];     // UTF-8, NUL-terminated, at most 63 bytes, zero-filled after
  float x;           // anchor, fraction of the map width from the left edge
  float y;           // anchor, fraction of the map height from the bottom edge
  float angle;       // track direction at the label, degrees, screen terms
  float scale;       // font size factor (1.0 when the host sends none)
  int32_t firstPoint;
  int32_t pointCount;
};

// A label set with its points, as one call of the host stored it. Never
// changed once shared: the host replaces it whole.
struct TrackLabelSet {
  std::vector<TrackLabel> labels;
  std::vector<float> pointX;
  std::vector<float> pointY;
};

// Every field is its own atomic: the host stores them one by one, the settings
// popup edits them on the render thread. The first seventeen are the host's
// style call; hideOverlaps has an export of its own.
struct TrackLabelStyle {
  std::atomic<float> fontSizeMax{14.0f};
  std::atomic<float> lineWeight{1.5f};
  std::atomic<float> hideBeyond{3000.0f};
  std::atomic<bool> leaderLines{true};
  std::atomic<bool> spreadOverlapping{true};
  std::atomic<bool> parallelToTrack{false};
  std::atomic<bool> mergeSameName{true};
  std::atomic<float> mergeBeyond{150.0f};
  std::atomic<float> industryBeyond{200.0f};
  std::atomic<bool> showRepairTracks{true};
  std::atomic<bool> showDieselStands{true};
  std::atomic<bool> showCoalLoaders{true};
  std::atomic<bool> showInterchanges{true};
  std::atomic<float> utilityHideBeyond{200.0f};
  std::atomic<float> hideAllBeyond{8000.0f};
  std::atomic<bool> avoidTrackLines{false};
  std::atomic<float> fontSizeMin{8.0f};
  std::atomic<bool> hideOverlaps{false};
};
