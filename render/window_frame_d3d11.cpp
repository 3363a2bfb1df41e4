// A pop-out window's frame on the engine's render thread: blit of the host's
// texture, the UI frame, Present. The window's targetsMutex
// (render/present_targets.h) keeps it apart from the window thread taking the
// swap chain out when the window closes.
#include <windows.h>

#include <mutex>

#include "core/atomic_store.h"
#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "render/blit_triangle.h"
#include "render/device_resources.h"
#include "render/label_layer.h"
#include "render/present_targets.h"
#include "render/state_backup.h"
#include "render/swap_chain.h"
#include "render/texture_view.h"
#include "render/track_label_draw.h"
#include "render/ui_claim.h"
#include "render/ui_input.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "render/view_frame_state.h"
#include "render/window_frame.h"
#include "render/window_input.h"
#include "theme/theme.h"
#include "ui/map_ui.h"
#include "ui/toolbar.h"

namespace {

// The window thread holds the lock only to take the two objects out; the
// render thread never waits for it: a frame that meets it is skipped.
bool lockTargetsFromRenderThread(PresentTargets& targets) { return targets.targetsMutex.try_lock(); }

// Binds the engine's state again on every way out of the frame.
struct RestoreOnExit {
  DeviceStateBackup& backup;
  ID3D11DeviceContext* context;
  ~RestoreOnExit() { restore(backup, context); }
};

void blit(PopoutWindow& window, PresentTargets& targets, BlitPipeline& p, ID3D11ShaderResourceView* view,
          float w, float h) {
  ID3D11DeviceContext* c = p.context;
  if (p.uvRectBuffer) {
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (SUCCEEDED(c->Map(p.uvRectBuffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
      float* uv = static_cast<float*>(mapped.pData);
      uv[0] = window.frameU0.load();
      uv[1] = window.frameV0.load();
      uv[2] = window.frameU1.load();
      uv[3] = window.frameV1.load();
      c->Unmap(p.uvRectBuffer.get(), 0);
    }
  }
  drawBlitTriangle(p, targets.renderTargetView, view, p.uvRectBuffer.get(), p.opaqueBlendState.get(), w, h);
}

// The window's DPI as an interface scale: 1 at 96 DPI.
float windowUiScale(int32_t dpi) { return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f; }

// In the window's own UI context, at its DPI as of this frame: nothing of
// another view's windows, popups or mouse reaches it.
void uiFrame(PopoutWindow& window, ID3D11RenderTargetView* target, int32_t dpi, float w, float h) {
  ViewFrameState* state = tryViewFrameState(window);
  if (!state) {
    publishUiClaim(window.uiInput, UiClaim{});  // nothing drawn takes a press
    return;
  }
  const UiViewFrame view(state->uiView, windowUiScale(dpi));
  if (!view.entered) {
    publishUiClaim(window.uiInput, UiClaim{});
    return;
  }
  const float scale = state->uiView.scale;
  const ThemePalette palette = FetchTheme(state->uiView.themeGeneration);
  feedWindowInput(window, w, h);
  ImGui_ImplDX11_NewFrame();
  ImGui::NewFrame();
  drawMapUi(window, ImVec2(0.0f, 0.0f), w, h, false, false, palette, 1.0f, scale);
  // over the map picture and under every interface window, above the toolbar
  ImDrawList* background = ImGui::GetBackgroundDrawList();
  const bool labelsAlone = background->VtxBuffer.Size == 0;
  TrackLabelView shown = labelsAboveStrip(ImVec2(0.0f, 0.0f), ImVec2(w, h), toolbarStripHeight(scale));
  shown.drawingKept = labelsAlone && labelLayerHolds(state->labelLayer.get(), w, h);
  const bool drawnBefore = DrawTrackLabels(window, background, ImVec2(0.0f, 0.0f), ImVec2(w, h), scale, shown);
  // a still map: its labels as last kept, in one draw
  if (!(labelsAlone && drawnBefore && showLabelLayer(state->labelLayer, background, target, w, h)))
    forgetLabelLayer(state->labelLayer.get());
  ImGui::Render();
  ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
  atomicStore(window.uiWantsMouse, ImGui::GetIO().WantCaptureMouse);
  publishUiClaim(window.uiInput, currentUiClaim());
}

// Steps that need the swap chain; targetsMutex, the outermost lock
// (core/lock_order.h), is held throughout.
void drawLocked(PopoutWindow& window, PresentTargets& targets, const PresentSurface& surface,
                BlitPipeline& p, ID3D11Texture2D* texture) {
  if (!ensureSwapChain(window, targets, surface.contentHwnd)) return;
  targets.drawingThread = GetCurrentThreadId();
  ComHolder<ID3D11ShaderResourceView> view;
  if (FAILED(createTextureView(p.device.load(), texture, view.put())) || !view) return;

  DeviceStateBackup backup;
  capture(backup, p.context);
  RestoreOnExit restoreOnExit{backup, p.context};
  // The buffers' size, not the client size read again: a resize that came
  // meanwhile is the next frame's, and this one still fills its buffer.
  const float w = static_cast<float>(targets.swapChainWidth);
  const float h = static_cast<float>(targets.swapChainHeight);
  blit(window, targets, p, view.get(), w, h);
  if (uiReady.load()) {
    uiFrame(window, targets.renderTargetView, surface.dpi, w, h);
  } else {
    publishUiClaim(window.uiInput, UiClaim{});
  }
  targets.swapChain->Present(0, 0);
}

}  // namespace

void feedWindowInput(PopoutWindow& window, float w, float h) {
  UiInputFrame input = takeUiInputFrame(window.uiInput);
  takeViewKeys(viewFrameState(window).viewKeys, input);
  feedUiInput(w, h, input);
}

void renderWindowFrame(PopoutWindow& window, const PresentSurface& surface) {
  // Frames go on while the player drags an edge (inSizeMove): the picture
  // follows the window instead of freezing until the mouse is let go.
  auto* texture = static_cast<ID3D11Texture2D*>(window.frameTexture.load());
  if (!texture) return;
  BlitPipeline& p = blitPipeline();
  if (!p.device.load()) {
    ID3D11Device* textureDevice = nullptr;
    texture->GetDevice(&textureDevice);
    if (!textureDevice) return;
    initDeviceResources(textureDevice);
    textureDevice->Release();
    if (!p.device.load()) return;
  }
  if (!p.context) return;
  // the overlay's record, named by its id: no window to present to
  PresentTargets* targets = window.targets.get();
  if (!targets) return;
  if (!lockTargetsFromRenderThread(*targets)) return;
  std::lock_guard<std::mutex> held(targets->targetsMutex, std::adopt_lock);
  drawLocked(window, *targets, surface, p, texture);
  // Closed during the frame while the window thread gave up waiting for the
  // lock: the targets were left to this frame (the engine's state is back).
  if (!window.open.load() && onDrawingThread(*targets)) releaseHeldTargets(*targets);
}
