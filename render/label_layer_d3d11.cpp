// The label layer: a texture of the window's size, its views, and the frame
// steps that fill it and lay it over the map.
#include "render/label_layer.h"

#include <windows.h>

#include <cstdint>

#include "imgui_impl_dx11.h"
#include "render/blit_triangle.h"
#include "render/device_resources.h"
#include "render/render_releases.h"

struct LabelLayer {
  ID3D11Texture2D* texture = nullptr;
  ID3D11RenderTargetView* target = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  int32_t width = 0, height = 0;
  uint32_t generation = 0;  // of the device the texture was made on
  bool holds = false;       // the texture shows the last drawing
  LabelLayer() = default;
  LabelLayer(const LabelLayer&) = delete;
  LabelLayer& operator=(const LabelLayer&) = delete;
  ~LabelLayer();
};

namespace {

// On the render thread, like the other objects a frame draws with: the
// record (and this with it) may go last on any thread.
void releaseObjects(LabelLayer& layer) noexcept {
  ID3D11Texture2D* texture = layer.texture;
  ID3D11RenderTargetView* target = layer.target;
  ID3D11ShaderResourceView* view = layer.view;
  layer.texture = nullptr;
  layer.target = nullptr;
  layer.view = nullptr;
  layer.holds = false;
  if (!texture && !target && !view) return;
  auto release = [texture, target, view] {
    if (view) view->Release();
    if (target) target->Release();
    if (texture) texture->Release();
  };
  try {
    postRenderRelease(release);
  } catch (...) {
    release();  // no memory to list it: let go of it here
  }
}

bool makeObjects(LabelLayer& layer, ID3D11Device* device, int32_t width, int32_t height) {
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = static_cast<UINT>(width);
  desc.Height = static_cast<UINT>(height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;  // the swap chain's
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &layer.texture))) layer.texture = nullptr;
  if (layer.texture && FAILED(device->CreateRenderTargetView(layer.texture, nullptr, &layer.target)))
    layer.target = nullptr;
  if (layer.target && FAILED(device->CreateShaderResourceView(layer.texture, nullptr, &layer.view)))
    layer.view = nullptr;
  if (layer.view) return true;
  releaseObjects(layer);
  return false;
}

// The draw data's list of lists is a pointer in some versions of the UI
// library and a vector in others.
inline void setOneList(ImDrawList**& lists, ImDrawList** one) { lists = one; }
template <class Lists>
inline void setOneList(Lists& lists, ImDrawList** one) {
  lists.resize(1);
  lists[0] = one[0];
}

// The UI library's renderer draws the one list into the bound target, with
// its own blending, which over a clear target leaves colours premultiplied.
void drawListOnly(ImDrawList* list, float width, float height) {
  ImDrawData data;
  ImDrawList* lists[1] = {list};
  setOneList(data.CmdLists, lists);
  data.Valid = true;
  data.CmdListsCount = 1;
  data.TotalVtxCount = list->VtxBuffer.Size;
  data.TotalIdxCount = list->IdxBuffer.Size;
  data.DisplayPos = ImVec2(0.0f, 0.0f);
  data.DisplaySize = ImVec2(width, height);
  data.FramebufferScale = ImVec2(1.0f, 1.0f);
  ImGui_ImplDX11_RenderDrawData(&data);
}

// The blit's triangle over the whole target, blended as premultiplied.
void layOver(const LabelLayer& layer, BlitPipeline& p, ID3D11RenderTargetView* target, float width,
             float height) {
  drawBlitTriangle(p, target, layer.view, p.wholeUvRectBuffer.get(), p.premultipliedBlendState.get(), width,
                   height);
  // the next still frame may draw into the texture: not bound as an input then
  ID3D11ShaderResourceView* none = nullptr;
  p.context->PSSetShaderResources(0, 1, &none);
}

}  // namespace

LabelLayer::~LabelLayer() { releaseObjects(*this); }

namespace {

// What laying a layer over a target needs of the pipeline.
bool canLayOver(const BlitPipeline& p) {
  return p.device.load() && p.context && p.blitVertexShader && p.blitPixelShader && p.wholeUvRectBuffer &&
         p.premultipliedBlendState && p.linearClampSampler;
}

// The layer's texture is of this size, on the device drawn with now.
bool layerFits(const LabelLayer& l, const BlitPipeline& p, int32_t w, int32_t h) {
  return l.view && l.width == w && l.height == h && l.generation == p.generation.load();
}

}  // namespace

bool labelLayerHolds(const LabelLayer* layer, float width, float height) noexcept {
  const BlitPipeline& p = blitPipeline();
  return layer && layer->holds && canLayOver(p) &&
         layerFits(*layer, p, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

bool showLabelLayer(std::shared_ptr<LabelLayer>& layer, ImDrawList* labels,
                    ID3D11RenderTargetView* target, float width, float height) noexcept {
  try {
    BlitPipeline& p = blitPipeline();
    if (!labels || !target || !canLayOver(p)) return false;
    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    if (w <= 0 || h <= 0) return false;
    if (!layer) layer = std::make_shared<LabelLayer>();
    LabelLayer& l = *layer;
    if (!layerFits(l, p, w, h)) {
      releaseObjects(l);
      if (!makeObjects(l, p.device.load(), w, h)) return false;
      l.width = w;
      l.height = h;
      l.generation = p.generation.load();
    }
    if (!l.holds) {
      if (labels->VtxBuffer.Size == 0) return false;  // nothing to keep
      const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      p.context->ClearRenderTargetView(l.target, clear);
      p.context->OMSetRenderTargets(1, &l.target, nullptr);
      drawListOnly(labels, width, height);
      l.holds = true;
    }
    layOver(l, p, target, width, height);
    labels->_ResetForNewFrame();  // shown: the UI library skips an empty list
    return true;
  } catch (...) {
    return false;
  }
}

void forgetLabelLayer(LabelLayer* layer) noexcept {
  if (layer) layer->holds = false;
}
