// Dear ImGui build settings for the plug-in. The UI library's assertions must
// never abort the game: a failed one is counted (tests check the count) and,
// on Windows, reported to the debugger output.
#pragma once

// The current UI context is each thread's own: the font atlas is built on a
// worker thread (render/glyph_atlas_builder.h) while the render thread runs
// frames, and the library's allocator counts into the calling thread's
// current context. The render thread sets its context around every frame.
struct ImGuiContext;
// (__thread: constant-initialised, so no per-access initialisation check)
extern __thread ImGuiContext* vnCurrentUiContext;
#define GImGui vnCurrentUiContext

void vnUiAssertFailed(const char* expression, const char* file, int line);
#define IM_ASSERT(_EXPR) \
  do { if (!(_EXPR)) vnUiAssertFailed(#_EXPR, __FILE__, __LINE__); } while (0)
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
#define IMGUI_DISABLE_DEMO_WINDOWS
