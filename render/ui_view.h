// One map view's UI context: a pop-out window's or the overlay's own windows,
// popups, active item and mouse history, so that no view's input or popups
// reach another. Every context shares the font atlas and the renderer's
// objects (render/ui_shared.h). A view's context is made on the render thread
// at its first frame with UI, and destroyed on the render thread after its
// record goes, or together with all others when the shared UI is torn down.
#pragma once
#include <cstdint>

struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

struct UiView {
  // Used on the render thread; set and cleared under the views' lock, which
  // teardown and a record's destruction on other threads take as well.
  ImGuiContext* context = nullptr;
  uint32_t themeGeneration = 0;  // of the palette its style shows; render thread
  // The scale its style and font are at (1 at 96 DPI), and that font: the
  // shared base font rasterised at the scale. Render thread.
  float scale = 1.0f;
  ImFont* font = nullptr;
  bool scaled = false;  // style and font are at scale

  UiView() = default;
  // Any thread (a record's last reference may drop anywhere): the context
  // is handed to the render thread, which destroys it at its next event.
  ~UiView();
  UiView(const UiView&) = delete;
  UiView& operator=(const UiView&) = delete;
};

// Render thread, around one view's UI frame: the view's context is current
// (made first if the view has none yet), at the scale asked for (within
// kMinUiScale to kMaxUiScale; the view's scale then holds it), and the
// context current before comes back at the end. entered is false while the
// shared UI is not ready or when no context could be made; the frame then
// draws no UI. Before the UI library's NewFrame.
struct UiViewFrame {
  explicit UiViewFrame(UiView& view, float scale = 1.0f) noexcept;
  ~UiViewFrame();
  UiViewFrame(const UiViewFrame&) = delete;
  UiViewFrame& operator=(const UiViewFrame&) = delete;
  ImGuiContext* previous = nullptr;
  bool entered = false;
};

// Render thread, between frames: every context (the owner's and each
// view's) draws from the atlas from its next frame on; each view picks its
// font from it again.
void pointUiContextsAt(ImFontAtlas* atlas) noexcept;

// Render thread: destroys the contexts of views whose records went.
void destroyRetiredUiViews() noexcept;
// Teardown of the shared UI: destroys every view's context, retired or not;
// views still alive make a new one at their next frame.
void destroyAllUiViews() noexcept;
// Contexts that exist: in use by views, or retired and waiting.
int uiViewContexts() noexcept;
