// The stand-in engine: a real D3D11 device, the engine's plug-in interfaces
// (registry, graphics with device-event callbacks, D3D11 with GetDevice), the
// plug-in loaded from the DLL or linked in, and a render thread that issues
// render events. Also plays the host through the DLL's exports. Tests and the
// stand_in_engine program drive it from their main thread.
#pragma once
#include <d3d11.h>
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/unity_interfaces.h"
#include "vantor_native.h"

struct PluginEntry {
  void (*load)(IUnityInterfaces*) = nullptr;
  void (*unload)() = nullptr;
  KXP_RenderEventFunc (*getRenderEventFunc)() = nullptr;
};

struct StandInEngine {
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  bool offerGraphics = true;  // GetInterface answers IUnityGraphics
  bool offerD3D11 = true;     // GetInterface answers IUnityGraphicsD3D11
  HMODULE dll = nullptr;
  PluginEntry plugin;
  KXP_RenderEventFunc renderEventFunc = nullptr;
  std::vector<IUnityGraphicsDeviceEventCallback> callbacks;
  int getDeviceCalls = 0;

  std::thread renderThread;
  std::mutex queueMutex;
  std::condition_variable queueChanged;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  uint64_t submitted = 0, completed = 0;
};

// The one engine of the process (the interface tables are process-wide).
StandInEngine& standInEngine();

// Creates the device (hardware, else WARP) and starts the render thread.
bool engineStart(StandInEngine& e);
// Stops the render thread and releases the device (the plug-in must be gone
// or must hold its own references).
void engineStop(StandInEngine& e);

// LoadLibrary of the DLL and GetProcAddress of the entry points.
bool engineLoadDll(StandInEngine& e, const std::wstring& path);
// Uses entry points linked into the test program instead of a DLL.
void engineUseLinkedPlugin(StandInEngine& e, const PluginEntry& entry);
// UnityPluginLoad with the interface registry, then fetches the render-event function.
void enginePluginLoad(StandInEngine& e);
void enginePluginUnload(StandInEngine& e);
bool engineFreeDll(StandInEngine& e);
// Calls every registered device-event callback with the type.
void engineDeviceEvent(StandInEngine& e, int eventType);
IUnityInterfaces* engineInterfaces();

// Runs work on the render thread and waits for it (bounded); false on timeout.
bool engineOnRenderThread(StandInEngine& e, std::function<void()> work, DWORD timeoutMs = 20000);
// Issues one plug-in render event on the render thread and waits for it.
bool engineRenderEvent(StandInEngine& e, int eventId, DWORD timeoutMs = 20000);

// An export of the loaded DLL, or null.
template <class F>
F engineExport(const StandInEngine& e, const char* name) {
  return e.dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(e.dll, name))) : nullptr;
}

// The host's side, through the DLL's exports; each does nothing (or returns
// 0) when the export is missing.
int hostCreateWindow(StandInEngine& e, const wchar_t* title, int width, int height);
// Render events (id 0) keep coming while the call runs, as in a game, and
// after it until no hidden window of the library's class is left (bounded).
void hostDestroyWindow(StandInEngine& e, int id);
void hostSetFrameTexture(StandInEngine& e, int id, ID3D11Texture2D* texture, float u0, float v0,
                         float u1, float v1);
void hostSetStatusText(StandInEngine& e, int id, const wchar_t* text);
// Lists are entries separated by '\n'.
void hostSetLocoList(StandInEngine& e, int id, const wchar_t* list);
void hostSetLocationList(StandInEngine& e, int id, const wchar_t* list);
std::vector<InputEvent> hostPollEvents(StandInEngine& e, int id);

// A texture filled with RGBA8 pixels (row-major, 0xAABBGGRR), bindable as a
// shader resource and render target.
ID3D11Texture2D* engineMakeTexture(StandInEngine& e, UINT width, UINT height, DXGI_FORMAT format,
                                   const std::vector<uint32_t>& pixels);
// A windowed RGBA8 swap chain of the given size on the window, with its
// number of buffers, on the engine's device; null on failure.
IDXGISwapChain* engineMakeSwapChain(StandInEngine& e, HWND window, UINT width, UINT height, UINT buffers);
// Copies a texture into a staging texture and reads its RGBA8 pixels.
std::vector<uint32_t> engineReadPixels(StandInEngine& e, ID3D11Texture2D* texture);
// The reference count of a COM object (AddRef then Release).
ULONG engineRefCount(IUnknown* object);
// The folder of the running program, with a trailing backslash.
std::wstring engineProgramDir();
