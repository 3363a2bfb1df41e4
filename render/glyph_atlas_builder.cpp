// The font atlas builder: one thread of the library's own that waits for a
// request, builds it (render/glyph_atlas.h) with the faces it has read so
// far, and leaves the build for the render thread. The state is shared with
// the thread, so a builder that outlives a teardown still has it.
#include "render/glyph_atlas_builder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/library_thread.h"

namespace {

// An idle builder looks again this often; it stays until stopped (unload,
// the interface's shutdown) instead of a thread start and end per burst.
constexpr int kIdleCheckMs = 1000;

struct Builder {
  std::mutex mutex;
  std::condition_variable wake;
  std::unique_ptr<GlyphAtlasRequest> waiting;
  std::unique_ptr<BuiltGlyphAtlas> done;
  bool building = false;
  bool stopping = false;
  bool threadRunning = false;
  FontFaces faces;  // the builder thread's (or the inline builds') alone
};

struct BuilderSlot {
  std::mutex mutex;  // guards the pointer only
  std::shared_ptr<Builder> builder;
  bool inlineBuilds = false;
};

// Leaked on purpose: nothing of it runs at process exit.
BuilderSlot& slot() {
  static BuilderSlot* s = new BuilderSlot();
  return *s;
}

std::shared_ptr<Builder> current() {
  BuilderSlot& s = slot();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.builder) s.builder = std::make_shared<Builder>();
  return s.builder;
}

void builderMain(void* arg) {
  std::unique_ptr<std::shared_ptr<Builder>> held(static_cast<std::shared_ptr<Builder>*>(arg));
  Builder& b = **held;
  std::unique_lock<std::mutex> lock(b.mutex);
  for (;;) {
    while (!b.stopping && !b.waiting) b.wake.wait_for(lock, std::chrono::milliseconds(kIdleCheckMs));
    if (b.stopping) break;
    std::unique_ptr<GlyphAtlasRequest> request = std::move(b.waiting);
    b.building = true;
    lock.unlock();
    std::unique_ptr<BuiltGlyphAtlas> built;
    try {
      built = buildGlyphAtlas(*request, b.faces);
    } catch (...) {
      built.reset();
    }
    request.reset();
    lock.lock();
    b.building = false;
    if (built && !b.stopping) {
      std::unique_ptr<BuiltGlyphAtlas> older = std::move(b.done);
      b.done = std::move(built);
      lock.unlock();
      older.reset();  // freed here, not on the render thread
      lock.lock();
    }
  }
  b.threadRunning = false;
  b.wake.notify_all();
  if (b.stopping) b.done.reset();  // else it waits for the render thread
}

}  // namespace

bool postGlyphAtlasRequest(std::unique_ptr<GlyphAtlasRequest>& request) noexcept {
  try {
    std::shared_ptr<Builder> b = current();
    if (slot().inlineBuilds) {
      std::unique_ptr<BuiltGlyphAtlas> built = buildGlyphAtlas(*request, b->faces);
      request.reset();
      std::lock_guard<std::mutex> lock(b->mutex);
      b->done = std::move(built);
      return true;
    }
    std::unique_lock<std::mutex> lock(b->mutex, std::try_to_lock);
    if (!lock.owns_lock() || b->stopping) return false;
    if (!b->threadRunning) {
      auto* arg = new std::shared_ptr<Builder>(b);
      b->threadRunning = true;
      if (!startLibraryThread(builderMain, arg)) {
        b->threadRunning = false;
        delete arg;
        return false;
      }
    }
    b->waiting = std::move(request);
    b->wake.notify_all();
    return true;
  } catch (...) {
    return false;
  }
}

bool takeBuiltGlyphAtlas(std::unique_ptr<BuiltGlyphAtlas>& out) noexcept {
  try {
    std::shared_ptr<Builder> b = current();
    std::unique_lock<std::mutex> lock(b->mutex, std::try_to_lock);
    if (!lock.owns_lock() || b->waiting || b->building) return false;
    out = std::move(b->done);
    return true;
  } catch (...) {
    return false;
  }
}

bool glyphAtlasBuildPending() noexcept {
  try {
    std::shared_ptr<Builder> b = current();
    std::lock_guard<std::mutex> lock(b->mutex);
    return b->waiting || b->building || b->done;
  } catch (...) {
    return false;
  }
}

void setGlyphAtlasBuildsInline(bool inlineBuilds) noexcept {
  BuilderSlot& s = slot();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.inlineBuilds = inlineBuilds;
}

void stopGlyphAtlasBuilder(unsigned waitMs) noexcept {
  try {
    std::shared_ptr<Builder> b;
    {
      BuilderSlot& s = slot();
      std::lock_guard<std::mutex> lock(s.mutex);
      b = std::move(s.builder);  // a later request starts a new builder
    }
    if (!b) return;
    std::unique_lock<std::mutex> lock(b->mutex);
    b->stopping = true;
    b->waiting.reset();
    b->wake.notify_all();
    b->wake.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !b->threadRunning; });
    std::unique_ptr<BuiltGlyphAtlas> done = std::move(b->done);
    lock.unlock();
  } catch (...) {
  }
}
