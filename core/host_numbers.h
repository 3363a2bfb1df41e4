// Numbers from the host may be anything a float can hold. These turn them
// into values the drawing can use where they enter it: the UI library
// converts positions, sizes and colours to integers, and a NaN, an infinity
// or a huge value there is undefined behaviour inside the game.
#pragma once
#include <cmath>

inline bool finiteWithin(float v, float limit) { return std::fabs(v) <= limit; }  // NaN fails

inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A colour channel: non-finite gives 0, the rest is clamped to 0..1.
inline float unitChannel(float v) {
  if (!std::isfinite(v) || v < 0.0f) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}
