// Engine entry points, device events and render-event dispatch; the DLL entry
// point. Load/unload and device events run on engine threads of the engine's
// choosing, RenderEventFunc on its render thread.
#include <windows.h>

#include <atomic>

#include "plugin/engine_entry.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "overlay/overlay_frame.h"
#include "render/device_resources.h"
#include "render/glyph_atlas_builder.h"
#include "render/render_releases.h"
#include "render/window_frame.h"
#include "window/overlay_saver.h"
#include "window/window_settings_file.h"

namespace {

// A font build still running at unload ends on its own, holding the library.
constexpr unsigned kUnloadBuilderWaitMs = 500;

std::atomic<IUnityInterfaces*> unityInterfaces{nullptr};
std::atomic<IUnityGraphics*> unityGraphics{nullptr};

void initFromEngineDevice() {
  IUnityInterfaces* interfaces = unityInterfaces.load();
  if (!interfaces || !interfaces->GetInterface) return;
  auto* d3d11 = static_cast<IUnityGraphicsD3D11*>(interfaces->GetInterface(kUnityGraphicsD3D11Guid));
  if (!d3d11 || !d3d11->GetDevice) return;
  initDeviceResources(d3d11->GetDevice());
}

}  // namespace

void OnGraphicsDeviceEvent(UnityGfxDeviceEventType eventType) {
  guarded([&] {
    if (eventType == kUnityGfxDeviceEventInitialize) initFromEngineDevice();
    else if (eventType == kUnityGfxDeviceEventShutdown) releaseDeviceResources();
  });
}

extern "C" void UnityPluginLoad(IUnityInterfaces* interfaces) {
  guarded([&] {
    unityInterfaces.exchange(interfaces);
    if (!interfaces || !interfaces->GetInterface) return;
    auto* graphics = static_cast<IUnityGraphics*>(interfaces->GetInterface(kUnityGraphicsGuid));
    unityGraphics.exchange(graphics);
    if (graphics && graphics->RegisterDeviceEventCallback)
      graphics->RegisterDeviceEventCallback(OnGraphicsDeviceEvent);
    initFromEngineDevice();
  });
  // off the engine's frames: the overlay's place before it first appears
  guarded(loadOverlayPlacement);
}

extern "C" void UnityPluginUnload() {
  guarded([] {
    IUnityGraphics* graphics = unityGraphics.load();
    if (graphics && graphics->UnregisterDeviceEventCallback)
      graphics->UnregisterDeviceEventCallback(OnGraphicsDeviceEvent);
    // the font builder's thread holds the library: let it end now
    stopGlyphAtlasBuilder(kUnloadBuilderWaitMs);
  });
  stopOverlayPlacementSaver();
}

extern "C" void RenderEventFunc(int eventId) {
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
    // host destroys the window meanwhile.
    WindowRef window = registryFind(eventId);
    if (window) renderWindowFrame(*window);
  });
}

extern "C" KXP_RenderEventFunc KXPOPOUT_GetRenderEventFunc() { return RenderEventFunc; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Only on FreeLibrary: at process exit (reserved non-null) other DLLs
    // may already be gone, so the system is left to reclaim everything.
    // This may run on a window thread that outlived the host's FreeLibrary
    // (it holds the library until it ends); every other window thread has
    // ended by then, and nothing here needs the render thread.
    guarded([] { releaseAtUnload(); });
  }
  return TRUE;
}
