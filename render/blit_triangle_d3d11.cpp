/*
 * Binds the state for a full-target blit on the pipeline's immediate context, then issues one
 * three-vertex draw; nothing is restored here.
 */
#include "render/blit_triangle.h"

void drawBlitTriangle(BlitPipeline& p, ID3D11RenderTargetView* target, ID3D11ShaderResourceView* view,
                      ID3D11Buffer* uvRect, ID3D11BlendState* blend, float width, float height) {
  ID3D11DeviceContext* c = p.context;
  const D3D11_VIEWPORT viewport = {0.0f, 0.0f, width, height, 0.0f, 1.0f};
  // Comes before view is bound: Direct3D 11 puts null in place of a shader view whose texture is
  // still bound for output.
  c->OMSetRenderTargets(1, &target, nullptr);
  c->RSSetViewports(1, &viewport);
  c->VSSetShader(p.blitVertexShader.get(), nullptr, 0);
  c->VSSetConstantBuffers(0, 1, &uvRect);
  c->PSSetShader(p.blitPixelShader.get(), nullptr, 0);
  // whatever geometry or tessellation the engine left bound would reshape
  // or swallow the triangle
  c->GSSetShader(nullptr, nullptr, 0);
  c->HSSetShader(nullptr, nullptr, 0);
  c->DSSetShader(nullptr, nullptr, 0);
  // No vertex data is fed in, so the vertex shader can tell the three corners apart only by their
  // vertex index.
  c->IASetInputLayout(nullptr);
  c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  c->PSSetShaderResources(0, 1, &view);
  ID3D11SamplerState* sampler = p.linearClampSampler.get();
  c->PSSetSamplers(0, 1, &sampler);
  const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The mask with all bits set lets every sample be written.
  c->OMSetBlendState(blend, blendFactor, 0xFFFFFFFFu);
  c->RSSetState(p.noCullRasterizerState.get());
  c->OMSetDepthStencilState(p.noDepthStencilState.get(), 0);
  c->Draw(3, 0);
}
