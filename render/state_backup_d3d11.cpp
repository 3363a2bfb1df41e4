// Capture and restore of the engine's pipeline state around a plug-in frame.
// Render thread only; each slot is listed once in capture and once in restore.
#include "render/state_backup.h"

// Saves the pipeline slots a plug-in frame changes, then binds them again so the engine draws on
// with its own state. capture keeps the references that the Get calls add; restore only lends the
// pointers to the context, which takes references of its own. So capture must run before the first
// change, and the backup must live until restore has run.
void capture(DeviceStateBackup& b, ID3D11DeviceContext* c) {
  ID3D11RenderTargetView* targets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
  c->OMGetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, b.depthStencilView.put());
  // reset takes over the reference OMGetRenderTargets added, so no AddRef is needed; an empty slot
  // gives null.
  for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) b.renderTargets[i].reset(targets[i]);
  // In and out: the array's capacity goes in, the number bound comes back. With one viewport
  // bound, 16 goes in, 1 comes out and restore sets just that one.
  b.viewportCount = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
  c->RSGetViewports(&b.viewportCount, b.viewports);
  c->VSGetShader(b.vertexShader.put(), nullptr, nullptr);
  c->VSGetConstantBuffers(0, 1, b.vertexConstantBuffer.put());
  c->PSGetShader(b.pixelShader.put(), nullptr, nullptr);
  c->GSGetShader(b.geometryShader.put(), nullptr, nullptr);
  c->HSGetShader(b.hullShader.put(), nullptr, nullptr);
  c->DSGetShader(b.domainShader.put(), nullptr, nullptr);
  c->CSGetShader(b.computeShader.put(), nullptr, nullptr);
  c->IAGetInputLayout(b.inputLayout.put());
  c->IAGetPrimitiveTopology(&b.topology);
  c->PSGetShaderResources(0, 1, b.pixelShaderResource.put());
  c->PSGetSamplers(0, 1, b.pixelSampler.put());
  c->OMGetBlendState(b.blendState.put(), b.blendFactor, &b.sampleMask);
  c->RSGetState(b.rasterizerState.put());
  c->OMGetDepthStencilState(b.depthStencilState.put(), &b.stencilRef);
}

void restore(const DeviceStateBackup& b, ID3D11DeviceContext* c) {
  ID3D11RenderTargetView* targets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
  for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) targets[i] = b.renderTargets[i].get();
  // Targets go before the shader resource: D3D11 binds null in place of a resource whose texture
  // is still bound as an output.
  c->OMSetRenderTargets(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, targets, b.depthStencilView.get());
  c->RSSetViewports(b.viewportCount, b.viewports);
  c->VSSetShader(b.vertexShader.get(), nullptr, 0);
  // The setter takes an array, so the local's address serves as one of length one; null unbinds
  // the slot.
  ID3D11Buffer* constants = b.vertexConstantBuffer.get();
  c->VSSetConstantBuffers(0, 1, &constants);
  c->PSSetShader(b.pixelShader.get(), nullptr, 0);
  c->GSSetShader(b.geometryShader.get(), nullptr, 0);
  c->HSSetShader(b.hullShader.get(), nullptr, 0);
  c->DSSetShader(b.domainShader.get(), nullptr, 0);
  c->CSSetShader(b.computeShader.get(), nullptr, 0);
  c->IASetInputLayout(b.inputLayout.get());
  c->IASetPrimitiveTopology(b.topology);
  ID3D11ShaderResourceView* resource = b.pixelShaderResource.get();
  c->PSSetShaderResources(0, 1, &resource);
  ID3D11SamplerState* sampler = b.pixelSampler.get();
  c->PSSetSamplers(0, 1, &sampler);
  c->OMSetBlendState(b.blendState.get(), b.blendFactor, b.sampleMask);
  c->RSSetState(b.rasterizerState.get());
  c->OMSetDepthStencilState(b.depthStencilState.get(), b.stencilRef);
}
