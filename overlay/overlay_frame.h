// The in-game overlay's frame, drawn into the engine's bound render target.
// Render thread, from RenderEventFunc with OverlayEventId.
#pragma once

void renderOverlayFrame();
