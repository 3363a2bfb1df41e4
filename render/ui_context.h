// The shared UI of every map view: set up with the device resources, used
// only on the render thread. Each view has a context of its own
// (render/ui_view.h); they all draw with what is set up here.
#pragma once
#include <d3d11.h>

#include "render/ui_shared.h"

// Creates the font atlas, the context that owns the UI renderer, its style,
// theme and fonts, and the UI renderer; sets uiReady.
void initUi(ID3D11Device* device, ID3D11DeviceContext* context);
// Destroys every view's context, then shuts the renderer down and destroys
// the owner and the atlas, if uiReady.
void shutdownUi();
