// Dear ImGui build settings for the plug-in. The UI library's assertions must
// never abort the game: a failed one is counted (tests check the count) and,
// on Windows, reported to the debugger output.
#pragma once

void vnUiAssertFailed(const char* expression, const char* file, int line);
#define IM_ASSERT(_EXPR) \
  do { if (!(_EXPR)) vnUiAssertFailed(#_EXPR, __FILE__, __LINE__); } while (0)
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
#define IMGUI_DISABLE_DEMO_WINDOWS
