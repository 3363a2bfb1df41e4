// Shared scalar state is written by sequentially consistent exchange and read
// by plain atomic loads; this keeps every writer on the same rule.
#pragma once
#include <atomic>

template <class T, class V>
inline void atomicStore(std::atomic<T>& field, V value) noexcept {
  field.exchange(static_cast<T>(value));
}
