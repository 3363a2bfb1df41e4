// typedViewFormat: the format of a shader-resource view that can show a
// texture of the given format (typeless formats get one typed form).
#pragma once
#include <dxgiformat.h>

DXGI_FORMAT typedViewFormat(DXGI_FORMAT textureFormat);
