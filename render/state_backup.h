// DeviceStateBackup: a snapshot of exactly the pipeline state a plug-in frame
// changes, taken before drawing and bound again after. Render thread, on the
// engine's immediate context; one per frame, on the frame's stack. Shaders
// are bound again without class instances: Unity's renderer binds none, and
// keeping them would hold up to 256 references per stage.
#pragma once
#include <d3d11.h>

#include "render/com_holder.h"

struct DeviceStateBackup {
  ComHolder<ID3D11RenderTargetView> renderTargets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
  ComHolder<ID3D11DepthStencilView> depthStencilView;
  UINT viewportCount = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
  D3D11_VIEWPORT viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
  ComHolder<ID3D11VertexShader> vertexShader;
  ComHolder<ID3D11PixelShader> pixelShader;
  // The blit unbinds these three and the UI renderer unbinds all four.
  ComHolder<ID3D11GeometryShader> geometryShader;
  ComHolder<ID3D11HullShader> hullShader;
  ComHolder<ID3D11DomainShader> domainShader;
  ComHolder<ID3D11ComputeShader> computeShader;
  ComHolder<ID3D11Buffer> vertexConstantBuffer;
  ComHolder<ID3D11InputLayout> inputLayout;
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  ComHolder<ID3D11ShaderResourceView> pixelShaderResource;
  ComHolder<ID3D11SamplerState> pixelSampler;
  ComHolder<ID3D11BlendState> blendState;
  float blendFactor[4] = {};
  UINT sampleMask = 0;
  ComHolder<ID3D11RasterizerState> rasterizerState;
  ComHolder<ID3D11DepthStencilState> depthStencilState;
  UINT stencilRef = 0;
  // Members are destroyed in reverse order: depthStencilState first, the
  // render targets last.
};

void capture(DeviceStateBackup& backup, ID3D11DeviceContext* context);
// Binds the held state again; keeps the references (destruction releases them).
void restore(const DeviceStateBackup& backup, ID3D11DeviceContext* context);
