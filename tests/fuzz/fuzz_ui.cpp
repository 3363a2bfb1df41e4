// A UI context per fuzz input over one shared font atlas, and the UI
// library's test-engine hooks, kept to what a mouse walk needs (item
// rectangles of the last frame).
#include "fuzz_ui.h"

#include <cmath>

#include "fuzz_check.h"
#include "imgui_internal.h"
#include "support/headless_ui.h"
#include "theme/theme.h"
#include "ui/ui_assert.h"
#include "ui/ui_command.h"

namespace {

// Tracks where the UI library places its items and checks what a fuzzed frame draws or queues.
// While a FuzzUi lives, the item hook collects centres in `building`; the first item of a new
// frame moves that list to `shown`, which is what fuzzItemCentres hands out. The record is one
// static shared by successive contexts, so each new FuzzUi clears it. checkDrawnFrame and
// checkCommands then judge the frame's draw data and the commands it queued.
struct ItemCentres {
  int frame = -1;
  std::vector<ImVec2> shown, building;
};

ItemCentres& items() {
  static ItemCentres c;
  return c;
}

ImFontAtlas& sharedAtlas() {
  static ImFontAtlas* atlas = [] {
    auto* a = new ImFontAtlas();
    buildHeadlessFonts(a);
    return a;
  }();
  return *atlas;
}

// What the Direct3D renderer casts to LONG, and what the GPU can place.
bool fitsPixels(float v) { return std::fabs(v) <= 2.0e9f; }

}  // namespace

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID) {
  ItemCentres& c = items();
  // The frame count is the only sign of a new frame, so a frame that submits no item leaves both
  // lists as they were.
  if (c.frame != ctx->FrameCount) {
    c.frame = ctx->FrameCount;
    c.shown.swap(c.building);
    c.building.clear();
  }
  c.building.push_back(bb.GetCenter());
}
void ImGuiTestEngineHook_ItemInfo(ImGuiContext*, ImGuiID, const char*, ImGuiItemStatusFlags) {}
void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}
const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }

const std::vector<ImVec2>& fuzzItemCentres() { return items().shown; }

FuzzUi::FuzzUi(float width, float height) {
  // Read before the context exists, so an assertion that fails during setup counts against this
  // input too.
  assertsAtStart = uiAssertFailures();
  context = makeHeadlessUiContext(&sharedAtlas());
  context->TestEngineHookItems = true;
  items() = ItemCentres{};
  ImGui::GetIO().DisplaySize = ImVec2(width, height);
  useDarkTestStyle();
  ApplyCurrentTheme(appliedTheme);  // as every view's new context does
}

FuzzUi::~FuzzUi() { ImGui::DestroyContext(context); }

void checkDrawnFrame(const FuzzUi& ui) {
  FUZZ_CHECK(uiAssertFailures() == ui.assertsAtStart);
  const ImDrawData* data = ImGui::GetDrawData();
  // The library returns null until a frame has been rendered in this context.
  if (data == nullptr) return;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      FUZZ_CHECK(fitsPixels(cmd.ClipRect.x) && fitsPixels(cmd.ClipRect.y));
      FUZZ_CHECK(fitsPixels(cmd.ClipRect.z) && fitsPixels(cmd.ClipRect.w));
    }
    for (const ImDrawVert& v : list->VtxBuffer) {
      FUZZ_CHECK(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
    }
  }
}

void checkCommands(InputEventQueue& queue, size_t locoCount, size_t locationCount) {
  InputEvent out[kInputEventQueueCapacity];
  const int n = popEvents(queue, out, kInputEventQueueCapacity);
  for (int i = 0; i < n; ++i) {
    const InputEvent& e = out[i];
    FUZZ_CHECK(e.kind == 6);
    // The range is tested before the cast below, since converting an out-of-range float to int is
    // undefined; NaN fails here as well.
    FUZZ_CHECK(e.x >= 1.0f && e.x <= static_cast<float>(kUiCommandCount) && e.x == std::floor(e.x));
    const int code = static_cast<int>(e.x);
    if (code == static_cast<int>(UiCommand::FollowLoco) ||
        code == static_cast<int>(UiCommand::JumpToLocation)) {
      const size_t size = code == static_cast<int>(UiCommand::FollowLoco) ? locoCount : locationCount;
      // With 3 entries only 0, 1 and 2 pass; with an empty list no position does.
      FUZZ_CHECK(e.y >= 0.0f && e.y == std::floor(e.y) && e.y < static_cast<float>(size));
    }
  }
}
