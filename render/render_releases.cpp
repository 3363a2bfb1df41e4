// The process-wide list of render-thread releases: one mutex held only to add
// or take, and a flag so that a render event with nothing listed costs one
// atomic load. A release bound to a thread waits in the list for that
// thread's next event.
#include "render/render_releases.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Listed {
  RenderRelease release;
  uint32_t thread;  // 0: any
};

struct RenderReleaseList {
  std::mutex mutex;
  std::vector<Listed> pending;  // under mutex
  std::atomic<bool> anyPending{false};
  // Set by the unload before its last run of the list: a post that takes the
  // lock after that run sees it and runs its release itself.
  std::atomic<bool> ended{false};
};

// Leaked on purpose, like the registry: nothing runs at process exit.
RenderReleaseList& releaseList() {
  static RenderReleaseList* list = new RenderReleaseList();
  return *list;
}

void runTaken(std::vector<Listed>& taken) noexcept {
  for (Listed& listed : taken) {
    try {
      if (listed.release) listed.release();
    } catch (...) {
    }
  }
}

}  // namespace

void postRenderRelease(RenderRelease release, uint32_t thread) {
  RenderReleaseList& list = releaseList();
  {
    std::lock_guard<std::mutex> lock(list.mutex);
    if (!list.ended.load()) {
      list.pending.push_back(Listed{std::move(release), thread});
      list.anyPending.exchange(true);
      return;
    }
  }
  try {
    if (release) release();
  } catch (...) {
  }
}

void runRenderReleases(uint32_t thread) noexcept {
  RenderReleaseList& list = releaseList();
  if (!list.anyPending.load()) return;
  std::vector<Listed> taken;
  try {
    std::unique_lock<std::mutex> lock(list.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const auto runsHere = [thread](const Listed& l) { return l.thread == 0 || l.thread == thread; };
    taken.reserve(std::count_if(list.pending.begin(), list.pending.end(), runsHere));
    // From here nothing allocates: what waits for another thread stays, in order.
    auto kept = list.pending.begin();
    for (auto it = list.pending.begin(); it != list.pending.end(); ++it) {
      if (runsHere(*it)) {
        taken.push_back(std::move(*it));
      } else {
        if (kept != it) *kept = std::move(*it);
        ++kept;
      }
    }
    list.pending.erase(kept, list.pending.end());
    list.anyPending.exchange(!list.pending.empty());
  } catch (...) {
    return;  // no memory to take them: the next event tries again
  }
  runTaken(taken);
}

void runAllRenderReleases() noexcept {
  RenderReleaseList& list = releaseList();
  std::vector<Listed> taken;
  try {
    std::lock_guard<std::mutex> lock(list.mutex);
    taken.swap(list.pending);
    list.anyPending.exchange(false);
  } catch (...) {
    return;
  }
  runTaken(taken);
}

void endRenderReleases() noexcept {
  RenderReleaseList& list = releaseList();
  try {
    std::lock_guard<std::mutex> lock(list.mutex);
    list.ended.exchange(true);
  } catch (...) {
    list.ended.exchange(true);  // the flag alone: a post under way lists its release, run below
  }
  runAllRenderReleases();
}

void resumeRenderReleases() noexcept { releaseList().ended.exchange(false); }
