// The blit's one triangle over a whole render target, drawn with the blit
// pipeline's shaders and fixed states: the map picture of a pop-out window
// and the picture kept of its labels both go over the target this way.
// Render thread, inside a frame (the engine's state captured around it).
#pragma once
#include <d3d11.h>

#include "render/device_resources.h"

// view seen through the float4 uv rectangle in uvRect (u0, v0, u1, v1), blended
// into target by blend; every stage that could reshape the triangle unbound.
void drawBlitTriangle(BlitPipeline& p, ID3D11RenderTargetView* target, ID3D11ShaderResourceView* view,
                      ID3D11Buffer* uvRect, ID3D11BlendState* blend, float width, float height);
