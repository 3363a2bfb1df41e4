// Engine entry points, device events and render-event dispatch; the DLL entry
// point. Which of them may overlap, and how they are kept apart:
// plugin/engine_calls.h.
#include <windows.h>

#include <atomic>

#include "plugin/engine_entry.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "overlay/overlay_frame.h"
#include "plugin/engine_calls.h"
#include "render/device_resources.h"
#include "render/glyph_atlas_builder.h"
#include "render/render_releases.h"
#include "render/window_frame.h"
#include "window/overlay_saver.h"
#include "window/window_record.h"
#include "window/window_settings_file.h"

namespace {

// A font build still running at unload ends on its own, holding the library.
constexpr unsigned kUnloadBuilderWaitMs = 500;

std::atomic<IUnityInterfaces*> unityInterfaces{nullptr};
std::atomic<IUnityGraphics*> unityGraphics{nullptr};

// Leaked on purpose, like the registry: nothing of it runs at process exit.
EngineCallGate& engineCallGate() {
  static EngineCallGate* gate = new EngineCallGate();
  return *gate;
}

void initFromEngineDevice() {
  IUnityInterfaces* interfaces = unityInterfaces.load();
  if (!interfaces || !interfaces->GetInterface) return;
  auto* d3d11 = static_cast<IUnityGraphicsD3D11*>(interfaces->GetInterface(kUnityGraphicsD3D11Guid));
  if (!d3d11 || !d3d11->GetDevice) return;
  initDeviceResources(d3d11->GetDevice());
}

}  // namespace

void OnGraphicsDeviceEvent(UnityGfxDeviceEventType eventType) {
  if (eventType != kUnityGfxDeviceEventInitialize && eventType != kUnityGfxDeviceEventShutdown)
    return;
  // After a frame still running. Should one outlast the bound, a shutdown
  // leaves the objects to the unload and an initialise to the next one:
  // nothing is freed under a frame.
  EngineCall call(engineCallGate(), false);
  if (!call) return;
  guarded([&] {
    if (eventType == kUnityGfxDeviceEventInitialize) initFromEngineDevice();
    else releaseDeviceResources();
  });
}

extern "C" void UnityPluginLoad(IUnityInterfaces* interfaces) {
  guarded([&] {
    unityInterfaces.exchange(interfaces);
    if (!interfaces || !interfaces->GetInterface) return;
    auto* graphics = static_cast<IUnityGraphics*>(interfaces->GetInterface(kUnityGraphicsGuid));
    unityGraphics.exchange(graphics);
    // outside the gate: the engine may issue the initialise event from in here
    if (graphics && graphics->RegisterDeviceEventCallback)
      graphics->RegisterDeviceEventCallback(OnGraphicsDeviceEvent);
  });
  {
    EngineCall call(engineCallGate(), false);
    if (call) {
      guarded([] {
        resumeRenderReleases();  // loaded again after an unload: render events come again
        initFromEngineDevice();
      });
    }
  }
  // off the engine's frames: the overlay's place before it first appears
  guarded(loadOverlayPlacement);
}

// Everything is let go of here, not at FreeLibrary. A window thread that
// outlives this (a window closing later) lets go of what it still holds
// itself, before it lets go of the library.
extern "C" void UnityPluginUnload() {
  guarded([] {
    IUnityGraphics* graphics = unityGraphics.load();
    if (graphics && graphics->UnregisterDeviceEventCallback)
      graphics->UnregisterDeviceEventCallback(OnGraphicsDeviceEvent);
    // the font builder's thread holds the library: let it end now
    stopGlyphAtlasBuilder(kUnloadBuilderWaitMs);
  });
  {
    // After a frame still running on the render thread; one that outlasts
    // the bound keeps everything (a few references are never let go of).
    EngineCall call(engineCallGate(), false);
    if (call) guarded(releaseAtUnload);
  }
  stopOverlayPlacementSaver();
}

extern "C" void RenderEventFunc(int eventId) {
  // Skipped while load, unload or a device event runs; what it would have
  // let go of stays listed for the next event.
  EngineCall call(engineCallGate(), true);
  if (!call) return;
  guarded([&] {
    // Before any drawing: what windows that closed handed over since the
    // last event, whatever this event draws (a swap chain waits for the
    // thread that drew it).
    runRenderReleases(GetCurrentThreadId());
    if (eventId == OverlayEventId) {
      renderOverlayFrame();
      return;
    }
    // The reference keeps the record alive for the whole frame, even if the
    // host destroys the window meanwhile. Its content window and DPI come
    // from the window side, which render/ does not see.
    WindowRef window = registryFind(eventId);
    if (window) renderWindowFrame(*window, presentSurfaceOf(*window));
  });
}

extern "C" KXP_RenderEventFunc KXPOPOUT_GetRenderEventFunc() { return RenderEventFunc; }

// Nothing at the detach, FreeLibrary's or the process exit's: under the
// loader lock no COM object is released and no UI torn down (either may wait
// for another thread, or call into a DLL already gone). UnityPluginUnload and
// the device shutdown event have let go of everything by then. The last
// FreeLibrary may come from a window thread ending after the unload, which
// has let go of its swap chain before. A host that frees the library without
// the unload (the engine never does) leaves its references to the system.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
