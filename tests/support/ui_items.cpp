// Implementation of the test-engine hooks (built only into test programs).
#include "support/ui_items.h"

#include "imgui_internal.h"

namespace {
// One list serves every context for the whole run. A push_back or a clear can move or drop the
// records, so pointers taken from it hold only until the next new item or uiItemsClear.
std::vector<UiItemRecord>& items() {
  static std::vector<UiItemRecord> v;
  return v;
}
UiItemRecord* byId(ImGuiID id) {
  for (auto& r : items())
    if (r.id == id) return &r;
  return nullptr;
}
}  // namespace

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
  UiItemRecord* r = byId(id);
  if (!r) {
    items().push_back(UiItemRecord{});
    r = &items().back();
    r->id = id;
  }
  // An id seen before keeps its record and its place in the list; only the values are overwritten.
  r->min = bb.Min;
  r->max = bb.Max;
  r->frame = ctx->FrameCount;
  r->disabled = (ctx->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
  // The flags of an earlier submission must not linger; ItemInfo sets them again if it is called
  // for this item.
  r->statusFlags = 0;
  r->window = ctx->CurrentWindow ? ctx->CurrentWindow->Name : "";
  static int seenFrame = -1, sequence = 0;
  // Numbering restarts when the frame count changes, so the third item of a frame gets order 2.
  if (seenFrame != ctx->FrameCount) {
    seenFrame = ctx->FrameCount;
    sequence = 0;
  }
  r->order = sequence++;
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label,
                                  ImGuiItemStatusFlags flags) {
  if (UiItemRecord* r = byId(id)) {
    r->label = label ? label : "";
    r->statusFlags = flags;
  }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID id) {
  UiItemRecord* r = byId(id);
  return r ? r->label.c_str() : nullptr;
}

void uiItemsEnable() {
  if (ImGuiContext* ctx = ImGui::GetCurrentContext()) ctx->TestEngineHookItems = true;
}

const std::vector<UiItemRecord>& uiItems() { return items(); }

const UiItemRecord* uiFindItem(const std::string& label) {
  const UiItemRecord* best = nullptr;
  for (const auto& r : items())
    if (r.label == label && (!best || r.frame >= best->frame)) best = &r;
  return best;
}

void uiItemsClear() { items().clear(); }

const UiItemRecord* uiFindShownItem(const std::string& label) {
  const UiItemRecord* r = uiFindItem(label);
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  // The frame count advances only in NewFrame, so items still match after their frame has ended.
  return (r && ctx && r->frame == ctx->FrameCount) ? r : nullptr;
}
