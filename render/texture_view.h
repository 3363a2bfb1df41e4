// A shader-resource view of one of the engine's 2D textures, typed from its
// format, for the map picture of a window or of the overlay. Render thread.
#pragma once
#include <d3d11.h>

HRESULT createTextureView(ID3D11Device* device, ID3D11Texture2D* texture,
                          ID3D11ShaderResourceView** view);
