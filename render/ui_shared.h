// What every map view's UI context shares: the font atlas and the context
// that owns the UI renderer's device objects (it never draws), with the
// settings and style each context starts from. Set up and torn down with the
// device resources; between the two used only on the render thread.
#pragma once
#include <atomic>

struct ImFontAtlas;
struct ImGuiContext;

struct UiShared {
  ImFontAtlas* atlas = nullptr;   // every context's io.Fonts
  ImGuiContext* owner = nullptr;  // holds the renderer's data; views point at the same
};

// True once the shared UI is complete on the current device; frames draw UI
// only then.
extern std::atomic<bool> uiReady;

UiShared& uiShared();

// The current context's input settings (no cursor changes, no settings file)
// and style sizes over the dark colours; the theme's colours come on top.
void configureUiContext();
