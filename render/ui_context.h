// The one UI context shared by every pop-out window and the overlay: set up
// with the device resources, used only on the render thread.
#pragma once
#include <d3d11.h>

#include <atomic>

// True once initUi completed on the current device; frames draw UI only then.
extern std::atomic<bool> uiReady;

// Creates the UI context, style, theme, fonts and the UI renderer.
void initUi(ID3D11Device* device, ID3D11DeviceContext* context);
// Shuts the UI renderer down and destroys the context, if uiReady.
void shutdownUi();
