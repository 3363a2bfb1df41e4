// ensureSwapChain: a pop-out window's swap chain of its client size, made on
// the render thread under the window's targetsMutex; releaseSwapChain, which
// every way of letting go of one goes through.
#include <dxgi.h>
#include <windows.h>

#include "render/device_resources.h"
#include "render/swap_chain.h"

namespace {

template <class T>
void releaseAndNull(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

IDXGIFactory* factoryOf(ID3D11Device* device) {
  IDXGIDevice* dxgiDevice = nullptr;
  IDXGIAdapter* adapter = nullptr;
  IDXGIFactory* factory = nullptr;
  if (SUCCEEDED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice))) &&
      SUCCEEDED(dxgiDevice->GetAdapter(&adapter))) {
    if (FAILED(adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory))))
      factory = nullptr;
  }
  releaseAndNull(adapter);
  releaseAndNull(dxgiDevice);
  return factory;
}

// The view is a render-target view made on the device the pipeline draws
// with now (asked through COM: the tests' stand-ins are none).
bool onPipelineDevice(ID3D11RenderTargetView* view, BlitPipeline& p) {
  ID3D11RenderTargetView* asked = nullptr;
  if (FAILED(view->QueryInterface(__uuidof(ID3D11RenderTargetView), reinterpret_cast<void**>(&asked))) ||
      !asked)
    return false;
  ID3D11Device* device = nullptr;
  asked->GetDevice(&device);
  const bool same = device && device == p.device.load();
  if (device) device->Release();
  asked->Release();
  return same;
}

// A view of buffer 0 into renderTargetView; false when there is none.
bool makeBackBufferView(PresentTargets& targets, ID3D11Device* device) {
  ID3D11Texture2D* backBuffer = nullptr;
  if (SUCCEEDED(targets.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                             reinterpret_cast<void**>(&backBuffer)))) {
    if (FAILED(device->CreateRenderTargetView(backBuffer, nullptr, &targets.renderTargetView)))
      targets.renderTargetView = nullptr;
    backBuffer->Release();
  }
  return targets.renderTargetView != nullptr;
}

// The buffers at a new size, in place: far cheaper than a new swap chain,
// frame after frame while the player drags an edge. The view goes first: it
// holds the only reference to the old buffer. The swap chain stays, so this
// is no release of the pair.
bool resizeBuffers(PresentTargets& targets, BlitPipeline& p, ID3D11Device* device, int32_t width,
                   int32_t height) {
  if (p.context) p.context->OMSetRenderTargets(0, nullptr, nullptr);
  releaseAndNull(targets.renderTargetView);
  if (FAILED(targets.swapChain->ResizeBuffers(0, static_cast<UINT>(width), static_cast<UINT>(height),
                                              DXGI_FORMAT_UNKNOWN,
                                              DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH)))
    return false;
  targets.swapChainWidth = width;
  targets.swapChainHeight = height;
  return makeBackBufferView(targets, device);
}

}  // namespace

void releaseSwapChain(ID3D11RenderTargetView*& view, IDXGISwapChain*& swapChain, SwapChainRelease where) {
  if (where == SwapChainRelease::kOtherThread) {
    releaseAndNull(view);
    releaseAndNull(swapChain);
    return;
  }
  BlitPipeline& p = blitPipeline();
  ID3D11DeviceContext* context = view && p.context && onPipelineDevice(view, p) ? p.context : nullptr;
  if (context) {
    // the back buffer becomes what this thread last drew into, so its
    // release leaves the thread drawing into nothing until the flush
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTargetView(view, clear);
  }
  releaseAndNull(view);
  releaseAndNull(swapChain);
  if (context) context->Flush();
}

void releaseHeldTargets(PresentTargets& targets) {
  releaseSwapChain(targets.renderTargetView, targets.swapChain, SwapChainRelease::kDrawingThread);
}

bool onDrawingThread(const PresentTargets& targets) {
  return targets.drawingThread == 0 || targets.drawingThread == GetCurrentThreadId();
}

bool ensureSwapChain(PopoutWindow& window, PresentTargets& targets, void* contentHwnd) {
  BlitPipeline& p = blitPipeline();
  const uint32_t generation = p.generation.load();  // before the device it belongs to
  ID3D11Device* device = p.device.load();
  HWND content = static_cast<HWND>(contentHwnd);
  const int32_t width = window.clientWidth.load();
  const int32_t height = window.clientHeight.load();
  // A closed window is about to be destroyed: it is never presented to again,
  // and what it still holds goes here, on the thread that drew it.
  if (!window.open.load()) {
    if (onDrawingThread(targets)) releaseHeldTargets(targets);
    return false;
  }
  if (!device || !content || width <= 0 || height <= 0) return false;

  if (targets.swapChain) {
    // one made on a device shut down since goes, here on the render thread
    if (targets.swapChainGeneration == generation) {
      if (targets.renderTargetView && targets.swapChainWidth == width && targets.swapChainHeight == height)
        return true;
      if (resizeBuffers(targets, p, device, width, height)) return true;
    }
    if (p.context) p.context->OMSetRenderTargets(0, nullptr, nullptr);
    releaseHeldTargets(targets);
  }

  IDXGIFactory* factory = factoryOf(device);
  if (!factory) return false;
  DXGI_SWAP_CHAIN_DESC desc = {};
  desc.BufferDesc.Width = static_cast<UINT>(width);
  desc.BufferDesc.Height = static_cast<UINT>(height);
  desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  desc.OutputWindow = content;
  desc.Windowed = TRUE;
  desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
  desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
  if (FAILED(factory->CreateSwapChain(device, &desc, &targets.swapChain))) {
    targets.swapChain = nullptr;
    factory->Release();
    return false;
  }
  factory->MakeWindowAssociation(content, DXGI_MWA_NO_ALT_ENTER);
  factory->Release();
  targets.swapChainGeneration = generation;
  targets.swapChainWidth = width;
  targets.swapChainHeight = height;

  return makeBackBufferView(targets, device);
}
