// The engine's ways into the library: plug-in load and unload, device events
// and the render-event function (engine threads; the last on its render thread).
#pragma once
#include "plugin/unity_interfaces.h"
#include "vantor_native.h"

extern "C" void RenderEventFunc(int eventId);
void OnGraphicsDeviceEvent(UnityGfxDeviceEventType eventType);
