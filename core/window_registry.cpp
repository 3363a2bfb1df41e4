// The registry: one unordered map, one non-recursive mutex held only for one
// lookup, insertion or erasure.
#include "core/window_registry.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::atomic<int32_t> nextWindowId{1};

struct WindowRegistry {
  std::mutex registryMutex;
  std::unordered_map<int32_t, WindowRef> windows;
};

// Leaked on purpose: nothing may run record destructors at process exit while
// window threads may still be alive.
WindowRegistry& registry() {
  static WindowRegistry* instance = new WindowRegistry();
  return *instance;
}

}  // namespace

int32_t drawWindowId() noexcept { return nextWindowId.fetch_add(1); }

WindowRef registryFind(int32_t id) noexcept {
  if (id == 0) return nullptr;
  WindowRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.registryMutex);
  auto it = r.windows.find(id);
  return it == r.windows.end() ? nullptr : it->second;
}

void registryInsert(int32_t id, WindowRef record) {
  WindowRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.registryMutex);
  r.windows[id] = std::move(record);
}

WindowRef registryErase(int32_t id) noexcept {
  WindowRegistry& r = registry();
  WindowRef erased;
  {
    std::lock_guard<std::mutex> lock(r.registryMutex);
    auto it = r.windows.find(id);
    if (it == r.windows.end()) return nullptr;
    erased = std::move(it->second);
    r.windows.erase(it);
  }
  return erased;
}

void registryFindAndAct(int32_t id, const std::function<void(PopoutWindow&)>& act) noexcept {
  WindowRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.registryMutex);
  auto it = r.windows.find(id);
  if (it != r.windows.end() && it->second) {
    try {
      act(*it->second);
    } catch (...) {
    }
  }
}

WindowRef makePopoutWindow() { return std::make_shared<PopoutWindow>(); }
