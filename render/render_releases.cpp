// The process-wide list of render-thread releases: one mutex held only to add
// or take, and a flag so that a render event with nothing listed costs one
// atomic load.
#include "render/render_releases.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct RenderReleaseList {
  std::mutex mutex;
  std::vector<RenderRelease> pending;  // under mutex
  std::atomic<bool> anyPending{false};
};

// Leaked on purpose, like the registry: nothing runs at process exit.
RenderReleaseList& releaseList() {
  static RenderReleaseList* list = new RenderReleaseList();
  return *list;
}

void runTaken(std::vector<RenderRelease>& taken) noexcept {
  for (RenderRelease& release : taken) {
    try {
      if (release) release();
    } catch (...) {
    }
  }
}

}  // namespace

void postRenderRelease(RenderRelease release) {
  RenderReleaseList& list = releaseList();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.pending.push_back(std::move(release));
  list.anyPending.exchange(true);
}

void runRenderReleases() noexcept {
  RenderReleaseList& list = releaseList();
  if (!list.anyPending.load()) return;
  std::vector<RenderRelease> taken;
  {
    std::unique_lock<std::mutex> lock(list.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    taken.swap(list.pending);
    list.anyPending.exchange(false);
  }
  runTaken(taken);
}

void runAllRenderReleases() noexcept {
  RenderReleaseList& list = releaseList();
  std::vector<RenderRelease> taken;
  try {
    std::lock_guard<std::mutex> lock(list.mutex);
    taken.swap(list.pending);
    list.anyPending.exchange(false);
  } catch (...) {
    return;
  }
  runTaken(taken);
}
