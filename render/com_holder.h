// A holder of one COM reference: assigning a new object releases the one held
// before; destruction releases what is still held. Used by the render thread
// and by whoever sets up or tears down the device resources.
#pragma once
#include <utility>

template <class T>
struct ComHolder {
  T* ptr = nullptr;

  ComHolder() = default;
  ComHolder(const ComHolder&) = delete;
  ComHolder& operator=(const ComHolder&) = delete;
  ~ComHolder() { reset(); }

  T* get() const { return ptr; }
  T* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }

  // Takes over a reference the caller owns (e.g. the result of a Create call).
  void reset(T* object = nullptr) {
    T* old = ptr;
    ptr = object;
    if (old) old->Release();
  }
  // Out-parameter for Get/Create calls: releases the old object first.
  T** put() {
    reset();
    return &ptr;
  }
};
