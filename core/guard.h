// Nothing may leave an export or an engine callback as an exception: the host
// is a game. Every entry point runs its body through one of these.
#pragma once
#include <utility>

template <class F>
inline void guarded(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
  }
}

template <class R, class F>
inline R guardedOr(R fallback, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    return fallback;
  }
}
