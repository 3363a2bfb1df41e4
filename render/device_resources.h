// The process-wide Direct3D 11 objects drawn with on the engine's device
// (BlitPipeline), their creation and release. Set up at the engine's load or
// device initialise event, used by render events, released at its device
// shutdown event or unload; plugin/engine_entry_d3d11.cpp makes those calls
// one at a time (see the table there).
#pragma once
#include <d3d11.h>

#include <atomic>
#include <cstdint>

#include "render/com_holder.h"

struct BlitPipeline {
  std::atomic<ID3D11Device*> device{nullptr};  // borrowed from the engine, never released
  // Counts initialisations: a swap chain made before the latest one belongs
  // to a device the engine has shut down since, and is made anew.
  std::atomic<uint32_t> generation{0};
  ID3D11DeviceContext* context = nullptr;       // one reference from GetImmediateContext
  ComHolder<ID3D11VertexShader> blitVertexShader;
  ComHolder<ID3D11PixelShader> blitPixelShader;
  ComHolder<ID3D11Buffer> uvRectBuffer;  // float4 u0, v0, u1, v1
  ComHolder<ID3D11SamplerState> linearClampSampler;
  ComHolder<ID3D11BlendState> opaqueBlendState;
  ComHolder<ID3D11RasterizerState> noCullRasterizerState;
  ComHolder<ID3D11DepthStencilState> noDepthStencilState;
  // A window's kept picture of its labels drawn over the map
  // (render/label_layer.h): the whole texture, its colours premultiplied.
  ComHolder<ID3D11Buffer> wholeUvRectBuffer;  // float4 0, 0, 1, 1
  ComHolder<ID3D11BlendState> premultipliedBlendState;
  // The overlay frame's map view (kept from one overlay frame to the next,
  // a view of the engine's texture); not released by releaseDeviceResources,
  // only by releaseAtUnload.
  ComHolder<ID3D11ShaderResourceView> overlayMapTextureView;
};

// The one pipeline. Heap-allocated and never destroyed: at process exit the
// system reclaims it, and no Release may run into a D3D DLL already gone.
BlitPipeline& blitPipeline();

// HLSL sources of the blit; tests may point these at other text.
extern const char* blitVertexShaderSource;
extern const char* blitPixelShaderSource;

// Creates the blit objects for the device, then the shared UI (every view's
// context is made later, at its first frame). Null: nothing.
void initDeviceResources(ID3D11Device* device);
// Runs what is listed for the render thread, tears the UI down (every view's
// context with it) and releases the blit objects; device becomes null.
void releaseDeviceResources();
// The engine's unload (UnityPluginUnload): everything, the overlay view too;
// releases posted afterwards run where they are posted (render_releases.h).
// Safe to repeat. The DLL entry point never calls it: no COM object and no
// UI is let go of under the loader lock.
void releaseAtUnload();
