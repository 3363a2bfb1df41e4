// The views' contexts: made at a view's first frame, listed so that teardown
// finds them all, retired by a record's destruction on any thread and
// destroyed on the render thread. One lock, held only to add, take or list.
#include "render/ui_view.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "render/render_releases.h"
#include "render/ui_shared.h"
#include "theme/theme.h"

namespace {

struct UiViewLists {
  std::mutex mutex;
  std::vector<UiView*> live;           // views with a context
  // Contexts of views that went. Its capacity always covers every live view
  // as well, so a view's destructor never allocates.
  std::vector<ImGuiContext*> retired;
};

// Leaked on purpose, like the registry: nothing of it runs at process exit.
UiViewLists& lists() {
  static UiViewLists* l = new UiViewLists();
  return *l;
}

// The renderer's data belongs to the owner: a view only points at it, and
// lets go of it before its context is destroyed (the library checks that no
// renderer is left attached).
void shareRenderer(ImGuiContext* view, ImGuiContext* owner) {
  ImGui::SetCurrentContext(owner);
  const ImGuiIO& from = ImGui::GetIO();
  void* data = from.BackendRendererUserData;
  const char* name = from.BackendRendererName;
  const ImGuiBackendFlags flags = from.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::SetCurrentContext(view);
  ImGuiIO& to = ImGui::GetIO();
  to.BackendRendererUserData = data;
  to.BackendRendererName = name;
  to.BackendFlags |= flags;
}

void destroyContext(ImGuiContext* context) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererUserData = nullptr;
  io.BackendRendererName = nullptr;
  io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}

// Under the lock: clearing keeps the capacity that the live views' later
// destruction relies on.
void destroyRetiredLocked(UiViewLists& l) {
  for (ImGuiContext* context : l.retired) destroyContext(context);
  l.retired.clear();
}

// A context with the shared atlas and renderer, every context's settings and
// style, and the current theme; null if none could be made.
ImGuiContext* makeContext(UiView& view) {
  const UiShared& shared = uiShared();
  if (!shared.atlas || !shared.owner) return nullptr;
  ImGuiContext* context = ImGui::CreateContext(shared.atlas);
  ImGui::SetCurrentContext(context);
  configureUiContext();
  view.scale = 1.0f;
  view.font = nullptr;
  view.scaled = false;
  ApplyCurrentTheme(view.themeGeneration);
  shareRenderer(context, shared.owner);
  UiViewLists& l = lists();
  try {
    std::lock_guard<std::mutex> lock(l.mutex);
    l.live.push_back(&view);
    try {
      l.retired.reserve(l.live.size() + l.retired.size());
    } catch (...) {
      l.live.pop_back();
      throw;
    }
    view.context = context;
  } catch (...) {
    destroyContext(context);
    return nullptr;
  }
  return context;
}

}  // namespace

UiView::~UiView() {
  bool handedOver = false;
  try {
    UiViewLists& l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (context) {
      l.retired.push_back(context);  // within the reserved capacity
      l.live.erase(std::remove(l.live.begin(), l.live.end(), this), l.live.end());
      context = nullptr;
      handedOver = true;
    }
  } catch (...) {
    return;
  }
  // Without memory for the post, the context waits for the next view's
  // post or for the teardown.
  if (!handedOver) return;
  try {
    postRenderRelease(destroyRetiredUiViews);
  } catch (...) {
  }
}

namespace {

// Between frames: a scale not built yet is asked for, and drawn from the
// nearest size held until it comes.
void applyScale(UiView& view, float scale) {
  if (view.scaled && scale == view.scale) return;
  float drawScale = 1.0f;
  ImFont* font = uiFontForScale(scale, &drawScale);
  ImGuiIO& io = ImGui::GetIO();
  io.FontDefault = font;
  io.FontGlobalScale = drawScale;
  scaleUiStyle(ImGui::GetStyle(), scale);
  view.scale = scale;
  view.font = font;
  view.scaled = drawScale == 1.0f;  // picked again at each frame until exact
}

}  // namespace

UiViewFrame::UiViewFrame(UiView& view, float scale) noexcept : previous(ImGui::GetCurrentContext()) {
  if (!uiReady.load()) return;
  try {
    // the sizes and characters in use: a finished atlas comes in here
    uiFontForScale(limitUiScale(scale));
    updateUiFonts();
  } catch (...) {
  }
  ImGuiContext* context = view.context;
  if (!context) {
    try {
      context = makeContext(view);
    } catch (...) {
      context = nullptr;
    }
    if (!context) {
      ImGui::SetCurrentContext(previous);
      return;
    }
  }
  ImGui::SetCurrentContext(context);
  try {
    applyScale(view, limitUiScale(scale));
  } catch (...) {
  }
  entered = true;
}

UiViewFrame::~UiViewFrame() { ImGui::SetCurrentContext(previous); }

void pointUiContextsAt(ImFontAtlas* atlas) noexcept {
  UiViewLists& l = lists();
  try {
    std::lock_guard<std::mutex> lock(l.mutex);
    for (UiView* view : l.live) {
      ImGuiIO& io = view->context->IO;
      io.Fonts = atlas;
      io.FontDefault = nullptr;
      view->font = nullptr;
      view->scaled = false;  // its font is picked again at its next frame
    }
    for (ImGuiContext* retired : l.retired) retired->IO.Fonts = atlas;
  } catch (...) {
  }
  if (ImGuiContext* owner = uiShared().owner) {
    owner->IO.Fonts = atlas;
    owner->IO.FontDefault = nullptr;
  }
}

void destroyRetiredUiViews() noexcept {
  UiViewLists& l = lists();
  try {
    std::lock_guard<std::mutex> lock(l.mutex);
    destroyRetiredLocked(l);
  } catch (...) {
  }
}

void destroyAllUiViews() noexcept {
  UiViewLists& l = lists();
  try {
    std::lock_guard<std::mutex> lock(l.mutex);
    for (UiView* view : l.live) {
      destroyContext(view->context);
      view->context = nullptr;
      view->font = nullptr;  // the atlas goes too
      view->scaled = false;
    }
    l.live.clear();
    destroyRetiredLocked(l);
  } catch (...) {
  }
}

int uiViewContexts() noexcept {
  UiViewLists& l = lists();
  try {
    std::lock_guard<std::mutex> lock(l.mutex);
    return static_cast<int>(l.live.size() + l.retired.size());
  } catch (...) {
    return 0;
  }
}
