// Shader-resource views of host textures: typeless formats get their typed form.
#include "render/texture_view.h"

#include "render/typed_view_format.h"

// Describes a view of the texture's top mip alone and returns the device's result unchanged; on
// success the caller owns the view.
HRESULT createTextureView(ID3D11Device* device, ID3D11Texture2D* texture,
                          ID3D11ShaderResourceView** view) {
  D3D11_TEXTURE2D_DESC textureDesc = {};
  texture->GetDesc(&textureDesc);
  D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
  // A view that is sampled can't be typeless: R8G8B8A8_TYPELESS becomes R8G8B8A8_UNORM, while
  // typed formats pass through.
  viewDesc.Format = typedViewFormat(textureDesc.Format);
  viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  viewDesc.Texture2D.MostDetailedMip = 0;
  viewDesc.Texture2D.MipLevels = 1;
  return device->CreateShaderResourceView(texture, &viewDesc, view);
}
