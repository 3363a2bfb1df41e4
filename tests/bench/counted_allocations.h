// Every allocation of a benchmark program counted, on any thread: operator
// new's, and the UI library's once countedAlloc and countedFree are handed to
// ImGui::SetAllocatorFunctions. Include it in one file of the program only.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> allocations{0};

inline void* countedAlloc(size_t size, void*) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
inline void countedFree(void* p, void*) { std::free(p); }

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
