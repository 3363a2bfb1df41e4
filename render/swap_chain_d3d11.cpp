// ensureSwapChain (render thread) and the lock the window thread takes to
// release the targets. The two sides share the record's targetsMutex.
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
  ID3D11Device* device = p.device.load();
  HWND content = static_cast<HWND>(window.contentHwnd.load());
  const int32_t width = window.clientWidth.load();
  const int32_t height = window.clientHeight.load();
  if (!device || !content || width <= 0 || height <= 0) return false;

  if (window.swapChain) {
    DXGI_SWAP_CHAIN_DESC current = {};
    if (SUCCEEDED(window.swapChain->GetDesc(&current)) &&
        current.BufferDesc.Width == static_cast<UINT>(width) &&
        current.BufferDesc.Height == static_cast<UINT>(height))
      return true;
    if (p.context) {
      p.context->OMSetRenderTargets(0, nullptr, nullptr);
      p.context->Flush();
    }
    releaseAndNull(window.renderTargetView);
    releaseAndNull(window.swapChain);
  }
  // A closed window is about to be destroyed: a swap chain made now would
  // outlive the release on WM_DESTROY.
  if (!window.open.load()) return false;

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

  ID3D11Texture2D* backBuffer = nullptr;
  if (SUCCEEDED(window.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                            reinterpret_cast<void**>(&backBuffer)))) {
    if (FAILED(device->CreateRenderTargetView(backBuffer, nullptr, &window.renderTargetView)))
      window.renderTargetView = nullptr;
    backBuffer->Release();
  }
  return window.renderTargetView != nullptr;
}

bool lockTargetsFromWindowThread(PopoutWindow& window) {
  constexpr ULONGLONG kBoundMs = 2000;
  const ULONGLONG start = GetTickCount64();
  while (!window.targetsMutex.try_lock()) {
    if (GetTickCount64() - start >= kBoundMs) return false;
    // Messages sent by DXGI from the render thread are delivered here, so a
    // frame waiting on one of them can finish and let go of the lock.
    MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_SENDMESSAGE, 0);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  return true;
}
