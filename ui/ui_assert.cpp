// Counts failed UI-library assertions; see ui/imgui_user_config.h.
#include "ui/ui_assert.h"

#include <atomic>

#include "imgui.h"

// One per thread, null until that thread sets it.
__thread ImGuiContext* vnCurrentUiContext = nullptr;

namespace {
std::atomic<int> failures{0};
}

// Returns normally, so execution continues after the failed check.
void vnUiAssertFailed(const char*, const char*, int) { failures.fetch_add(1); }

int uiAssertFailures() { return failures.load(); }
