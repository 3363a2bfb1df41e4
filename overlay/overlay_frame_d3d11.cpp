// The in-game overlay's frame on the engine's render thread: device discovery,
// the engine's state kept around the frame, the map view, the UI frame, and the
// render-target view over whatever target the engine has bound.
#include <d3d11.h>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "imgui.h"
#include "imgui_impl_dx11.h"
#include "overlay/overlay_access.h"
#include "overlay/overlay_frame.h"
#include "overlay/overlay_window.h"
#include "render/device_resources.h"
#include "render/state_backup.h"
#include "render/texture_view.h"
#include "render/ui_shared.h"
#include "render/ui_view.h"
#include "render/view_frame_state.h"
#include "theme/theme.h"
#include "window/overlay_saver.h"

namespace {

// Binds the engine's state again on every way out of the frame.
struct RestoreOnExit {
  DeviceStateBackup& backup;
  ID3D11DeviceContext* context;
  ~RestoreOnExit() { restore(backup, context); }
};

// A host that never let the engine call UnityPluginLoad still gets pictures:
// the device comes from any texture the host handed over.
bool ensureDevice(BlitPipeline& p) {
  if (p.device.load()) return true;
  auto* texture = static_cast<ID3D11DeviceChild*>(overlayState.overlayDeviceTexture.load());
  if (!texture) return false;
  ID3D11Device* device = nullptr;
  texture->GetDevice(&device);
  if (!device) return false;
  initDeviceResources(device);
  device->Release();
  return p.device.load() != nullptr;
}

// View format for the engine's bound target; UNKNOWN when none is made. sRGB
// targets are written through UNORM: the UI's colours reach them unconverted.
DXGI_FORMAT overlayTargetViewFormat(DXGI_FORMAT format) {
  switch (format) {
    case DXGI_FORMAT_R10G10B10A2_TYPELESS:
    case DXGI_FORMAT_R10G10B10A2_UNORM:
      return DXGI_FORMAT_R10G10B10A2_UNORM;
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
      return DXGI_FORMAT_R8G8B8A8_UNORM;
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
      return DXGI_FORMAT_B8G8R8A8_UNORM;
    default:
      return DXGI_FORMAT_UNKNOWN;
  }
}

// A view of the texture behind the engine's render target 0, in a format the
// UI renderer writes plainly; empty when there is no target or no such format.
void makeTargetView(ID3D11Device* device, ID3D11RenderTargetView* bound,
                    ComHolder<ID3D11RenderTargetView>& out) {
  if (!bound) return;
  ComHolder<ID3D11Resource> resource;
  bound->GetResource(resource.put());
  if (!resource) return;
  ComHolder<ID3D11Texture2D> texture;
  if (FAILED(resource->QueryInterface(__uuidof(ID3D11Texture2D),
                                      reinterpret_cast<void**>(texture.put()))) ||
      !texture)
    return;
  D3D11_TEXTURE2D_DESC desc = {};
  texture->GetDesc(&desc);
  const DXGI_FORMAT format = overlayTargetViewFormat(desc.Format);
  if (format == DXGI_FORMAT_UNKNOWN) return;
  D3D11_RENDER_TARGET_VIEW_DESC viewDesc = {};
  viewDesc.Format = format;
  if (desc.SampleDesc.Count <= 1) {
    viewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    viewDesc.Texture2D.MipSlice = 0;
  } else {
    viewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DMS;
  }
  if (FAILED(device->CreateRenderTargetView(texture.get(), &viewDesc, out.put()))) out.reset();
}

// Held in the pipeline until the next overlay frame: the UI renderer reads it
// after the window's pass, and a real unload releases it.
ImTextureID makeMapView(void* hostTexture) {
  BlitPipeline& p = blitPipeline();
  auto* texture = static_cast<ID3D11Texture2D*>(hostTexture);
  ID3D11Device* device = p.device.load();
  if (!device || FAILED(createTextureView(device, texture, p.overlayMapTextureView.put()))) {
    p.overlayMapTextureView.reset();
    return nullptr;
  }
  return static_cast<ImTextureID>(p.overlayMapTextureView.get());
}

// The overlay's UI context while it has no record (none could be made, or
// the host destroyed it between the look-ups): the overlay goes on drawing
// its map and events. Leaked like the pipeline; its context goes with every
// other at teardown.
UiView& recordlessOverlayView() {
  static UiView* view = new UiView();
  return *view;
}

void drawOverlayFrame() {
  if (!overlayState.overlayVisible.load()) return;
  BlitPipeline& p = blitPipeline();
  if (!ensureDevice(p)) return;
  if (!p.context || !uiReady.load()) return;
  const float w = overlayState.overlayDisplayWidth.load();
  const float h = overlayState.overlayDisplayHeight.load();
  if (!(w > 0.0f && h > 0.0f)) return;

  // The reference keeps the record, and with it the UI context, alive for
  // the frame even if the host destroys it meanwhile.
  const WindowRef record = registryFind(overlayWindowHandle(overlayState));
  ViewFrameState* state = record ? tryViewFrameState(*record) : nullptr;
  if (record && !state) return;
  UiView& ui = state ? state->uiView : recordlessOverlayView();
  const UiViewFrame view(ui, overlayState.overlayUiScale.load());
  if (!view.entered) return;
  // the engine's load reads it; else the saver thread does, now
  if (overlayState.overlayPlacementRead.load() == kPlacementUnread) requestOverlayPlacementRead();

  DeviceStateBackup backup;
  capture(backup, p.context);
  ComHolder<ID3D11RenderTargetView> target;  // released after the restore below
  RestoreOnExit restoreOnExit{backup, p.context};
  const ThemePalette palette = FetchTheme(ui.themeGeneration);
  feedOverlayInput(overlayState, w, h, record.get());
  ImGui_ImplDX11_NewFrame();
  ImGui::NewFrame();
  p.overlayMapTextureView.reset();  // the previous frame's view has been drawn
  drawOverlayWindow(overlayState, record.get(), palette, makeMapView, ui.scale,
                    requestOverlayPlacementSave);
  ImGui::Render();

  makeTargetView(p.device.load(), backup.renderTargets[0].get(), target);
  if (target) {
    ID3D11RenderTargetView* view = target.get();
    p.context->OMSetRenderTargets(1, &view, nullptr);
  }
  ImGui_ImplDX11_RenderDrawData(ImGui::GetDrawData());
  atomicStore(overlayState.overlayWantsMouse, ImGui::GetIO().WantCaptureMouse);
}

}  // namespace

void renderOverlayFrame() { guarded(drawOverlayFrame); }
