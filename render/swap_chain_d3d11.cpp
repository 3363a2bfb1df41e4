// ensureSwapChain: a pop-out window's swap chain of its client size, made on
// the render thread under the record's targetsMutex.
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

}  // namespace

bool ensureSwapChain(PopoutWindow& window) {
  BlitPipeline& p = blitPipeline();
  const uint32_t generation = p.generation.load();  // before the device it belongs to
  ID3D11Device* device = p.device.load();
  HWND content = static_cast<HWND>(window.contentHwnd.load());
  const int32_t width = window.clientWidth.load();
  const int32_t height = window.clientHeight.load();
  // A closed window is about to be destroyed: it is never presented to again,
  // and what it still holds goes here, on the render thread.
  if (!window.open.load()) {
    releaseHeldTargets(window);
    return false;
  }
  if (!device || !content || width <= 0 || height <= 0) return false;

  if (window.swapChain) {
    DXGI_SWAP_CHAIN_DESC current = {};
    // one made on a device shut down since goes, here on the render thread
    if (window.swapChainGeneration == generation &&
        SUCCEEDED(window.swapChain->GetDesc(&current)) &&
        current.BufferDesc.Width == static_cast<UINT>(width) &&
        current.BufferDesc.Height == static_cast<UINT>(height))
      return true;
    if (p.context) {
      p.context->OMSetRenderTargets(0, nullptr, nullptr);
      p.context->Flush();
    }
    releaseHeldTargets(window);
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
  if (FAILED(factory->CreateSwapChain(device, &desc, &window.swapChain))) {
    window.swapChain = nullptr;
    factory->Release();
    return false;
  }
  factory->MakeWindowAssociation(content, DXGI_MWA_NO_ALT_ENTER);
  factory->Release();
  window.swapChainGeneration = generation;

  ID3D11Texture2D* backBuffer = nullptr;
  if (SUCCEEDED(window.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                            reinterpret_cast<void**>(&backBuffer)))) {
    if (FAILED(device->CreateRenderTargetView(backBuffer, nullptr, &window.renderTargetView)))
      window.renderTargetView = nullptr;
    backBuffer->Release();
  }
  return window.renderTargetView != nullptr;
}
