// The blit pipeline on the engine's device: compiled shaders, fixed states and
// the UV constant buffer. Created at the engine's load or device initialise
// event, released at its device shutdown event or unload (never by the DLL
// entry point); plugin/engine_entry_d3d11.cpp keeps those apart from frames.
#include <d3dcompiler.h>
#include <windows.h>

#include <cfloat>
#include <string>

#include "render/device_resources.h"
#include "render/render_releases.h"
#include "render/ui_context.h"

// Wine's HLSL compiler has no `u` suffix and no ?: operator: the corner is
// made from bits. id 0 -> (0,0), 1 -> (0,2), 2 -> (2,0).
static const char kBlitVS[] =
    "\n"
    "cbuffer UVRect : register(b0) { float4 _uvRect; };\n"
    "struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };\n"
    "VSOut main(uint id : SV_VertexID) {\n"
    "    VSOut o;\n"
    "    float2 base = float2(id & 2, (id << 1) & 2);\n"
    "    o.pos = float4(base.x * 2.f - 1.f, 1.f - base.y * 2.f, 0.f, 1.f);\n"
    "    o.uv  = lerp(_uvRect.xy, _uvRect.zw, base);\n"
    "    return o;\n"
    "}\n";

static const char kBlitPS[] =
    "\n"
    "Texture2D    gTex  : register(t0);\n"
    "SamplerState gSamp : register(s0);\n"
    "struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };\n"
    "float4 main(VSOut i) : SV_Target { return gTex.Sample(gSamp, i.uv); }\n";

const char* blitVertexShaderSource = kBlitVS;
const char* blitPixelShaderSource = kBlitPS;

BlitPipeline& blitPipeline() {
  static BlitPipeline* pipeline = new BlitPipeline();
  return *pipeline;
}

namespace {

// The compiler's text need not end in NUL: copy exactly the blob's bytes.
void reportCompileError(ID3DBlob* errors) {
  if (!errors) return;
  const char* text = static_cast<const char*>(errors->GetBufferPointer());
  const size_t size = errors->GetBufferSize();
  if (!text || size == 0) return;
  std::string message(text, size);
  OutputDebugStringA(message.c_str());
}

ID3DBlob* compile(const char* source, const char* name, const char* target) {
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  const HRESULT hr = D3DCompile(source, strlen(source), name, nullptr, nullptr, "main", target, 0,
                                0, &code, &errors);
  if (FAILED(hr)) {
    reportCompileError(errors);
    if (code) code->Release();
    code = nullptr;
  }
  if (errors) errors->Release();
  return code;
}

void createFixedObjects(BlitPipeline& p, ID3D11Device* device, ID3DBlob* vs, ID3DBlob* ps) {
  device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr,
                             p.blitVertexShader.put());
  device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr,
                            p.blitPixelShader.put());

  D3D11_SAMPLER_DESC sampler = {};
  sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  sampler.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler.MaxLOD = FLT_MAX;
  device->CreateSamplerState(&sampler, p.linearClampSampler.put());

  D3D11_BLEND_DESC blend = {};
  blend.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  device->CreateBlendState(&blend, p.opaqueBlendState.put());

  D3D11_RASTERIZER_DESC raster = {};
  raster.FillMode = D3D11_FILL_SOLID;
  raster.CullMode = D3D11_CULL_NONE;
  device->CreateRasterizerState(&raster, p.noCullRasterizerState.put());

  D3D11_DEPTH_STENCIL_DESC depth = {};
  device->CreateDepthStencilState(&depth, p.noDepthStencilState.put());

  D3D11_BUFFER_DESC buffer = {};
  buffer.ByteWidth = 16;
  buffer.Usage = D3D11_USAGE_DYNAMIC;
  buffer.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  buffer.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  device->CreateBuffer(&buffer, nullptr, p.uvRectBuffer.put());

  const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  D3D11_SUBRESOURCE_DATA wholeData = {whole, 0, 0};
  buffer.Usage = D3D11_USAGE_IMMUTABLE;
  buffer.CPUAccessFlags = 0;
  device->CreateBuffer(&buffer, &wholeData, p.wholeUvRectBuffer.put());

  D3D11_BLEND_DESC premultiplied = {};
  D3D11_RENDER_TARGET_BLEND_DESC& target = premultiplied.RenderTarget[0];
  target.BlendEnable = TRUE;
  target.SrcBlend = D3D11_BLEND_ONE;
  target.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
  target.BlendOp = D3D11_BLEND_OP_ADD;
  target.SrcBlendAlpha = D3D11_BLEND_ONE;
  target.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
  target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
  target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  device->CreateBlendState(&premultiplied, p.premultipliedBlendState.put());
}

}  // namespace

void initDeviceResources(ID3D11Device* device) {
  if (!device) return;
  BlitPipeline& p = blitPipeline();
  resumeRenderReleases();  // render events come for this device
  // A repeated run (load, then the initialise event) must not leak the
  // context reference or the UI context of the run before.
  if (uiReady.load()) shutdownUi();
  ID3D11DeviceContext* context = nullptr;
  device->GetImmediateContext(&context);
  if (p.context) p.context->Release();
  p.context = context;
  p.device.exchange(device);
  // after the device: a frame that reads the new generation finds the new device
  p.generation.fetch_add(1);

  ID3DBlob* vs = compile(blitVertexShaderSource, "BlitVS", "vs_5_0");
  if (!vs) return;
  ID3DBlob* ps = compile(blitPixelShaderSource, "BlitPS", "ps_5_0");
  if (!ps) {
    vs->Release();
    return;
  }
  createFixedObjects(p, device, vs, ps);
  initUi(device, p.context);
  vs->Release();
  ps->Release();
}

void releaseDeviceResources() {
  BlitPipeline& p = blitPipeline();
  runAllRenderReleases();  // nothing handed to the render thread outlives the device
  shutdownUi();
  p.blitVertexShader.reset();
  p.blitPixelShader.reset();
  p.uvRectBuffer.reset();
  p.linearClampSampler.reset();
  p.opaqueBlendState.reset();
  p.noCullRasterizerState.reset();
  p.noDepthStencilState.reset();
  p.wholeUvRectBuffer.reset();
  p.premultipliedBlendState.reset();
  if (p.context) p.context->Release();
  p.context = nullptr;
  p.device.exchange(nullptr);
}

void releaseAtUnload() {
  releaseDeviceResources();
  blitPipeline().overlayMapTextureView.reset();
  // what is posted from here on (a window thread that outlives the unload)
  // is let go of by its poster: no render event will come for it
  endRenderReleases();
}
