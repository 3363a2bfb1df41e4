// The stand-in engine's library: device, interface tables, plug-in loading,
// render thread, textures. Driven from the caller's thread; plug-in render
// events run on the engine's own render thread, as in the game.
#include "engine/stand_in_engine.h"

#include <atomic>
#include <chrono>
#include <future>

namespace {

// Static storage matters here: getInterfaceSplit hands out the addresses of the first two tables
// and engineInterfaces that of the third, so they stay valid for the life of the process.
IUnityGraphics graphicsTable;
IUnityGraphicsD3D11 d3d11Table;
IUnityInterfaces interfacesTable;

bool sameGuid(UnityInterfaceGUID a, UnityInterfaceGUID b) {
  return a.m_GUIDHigh == b.m_GUIDHigh && a.m_GUIDLow == b.m_GUIDLow;
}

// Both lookup forms end here. The offer flags are read on each call, so they must be set before
// enginePluginLoad to shape what the plug-in finds; a withheld interface gives null, just like an
// unknown GUID.
IUnityInterface* getInterfaceSplit(uint64_t high, uint64_t low) {
  StandInEngine& e = standInEngine();
  const UnityInterfaceGUID guid{high, low};
  if (e.offerGraphics && sameGuid(guid, kUnityGraphicsGuid)) return &graphicsTable;
  if (e.offerD3D11 && sameGuid(guid, kUnityGraphicsD3D11Guid)) return &d3d11Table;
  return nullptr;
}
IUnityInterface* getInterface(UnityInterfaceGUID guid) {
  return getInterfaceSplit(guid.m_GUIDHigh, guid.m_GUIDLow);
}
void registerInterface(UnityInterfaceGUID, IUnityInterface*) {}
void registerInterfaceSplit(uint64_t, uint64_t, IUnityInterface*) {}

int getRenderer() { return 2; }  // kUnityGfxRendererD3D11
void registerCallback(IUnityGraphicsDeviceEventCallback cb) {
  standInEngine().callbacks.push_back(cb);
}
// erase returns the iterator after the removed entry, so the loop steps forward only when nothing
// was erased. A callback registered twice loses both entries, and an unknown one changes nothing.
void unregisterCallback(IUnityGraphicsDeviceEventCallback cb) {
  auto& list = standInEngine().callbacks;
  for (auto it = list.begin(); it != list.end();) it = (*it == cb) ? list.erase(it) : it + 1;
}
int reserveEventIdRange(int) { return -1; }
// No AddRef: the caller borrows the engine's own reference. The counter lets a test see how often
// the device was asked for.
ID3D11Device* getDevice() {
  StandInEngine& e = standInEngine();
  ++e.getDeviceCalls;
  return e.device;
}

void fillTables() {
  interfacesTable = {getInterface, registerInterface, getInterfaceSplit, registerInterfaceSplit};
  graphicsTable.GetRenderer = getRenderer;
  graphicsTable.RegisterDeviceEventCallback = registerCallback;
  graphicsTable.UnregisterDeviceEventCallback = unregisterCallback;
  graphicsTable.ReserveEventIDRange = reserveEventIdRange;
  d3d11Table = {};
  d3d11Table.GetDevice = getDevice;
}

// Serves the queue in order, one item at a time. Work queued before a stop still runs, because the
// loop ends only once the queue is empty.
void renderLoop(StandInEngine* e) {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(e->queueMutex);
      e->queueChanged.wait(lock, [&] { return e->stopping || !e->queue.empty(); });
      // The wait ends on stopping or on work, so an empty queue here means stopping.
      if (e->queue.empty()) return;
      work = std::move(e->queue.front());
      e->queue.pop_front();
    }
    // Runs with the mutex released, so other threads can queue more work meanwhile.
    work();
  }
}

}  // namespace

// Allocated once and never deleted, so no destructor runs at process exit. In the exit-loaded mode
// the render thread is still joinable then, and destroying a joinable std::thread would call
// std::terminate.
StandInEngine& standInEngine() {
  static StandInEngine* engine = new StandInEngine();
  return *engine;
}

IUnityInterfaces* engineInterfaces() {
  fillTables();
  return &interfacesTable;
}

// May be called again: an existing device and a running thread are kept. After engineStop both are
// made anew.
bool engineStart(StandInEngine& e) {
  fillTables();
  if (!e.device) {
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0};
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 1,
                                   D3D11_SDK_VERSION, &e.device, nullptr, &e.context);
    if (FAILED(hr))
      hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, levels, 1,
                             D3D11_SDK_VERSION, &e.device, nullptr, &e.context);
    if (FAILED(hr)) return false;
  }
  if (!e.renderThread.joinable()) {
    // Cleared before the thread exists, so no lock is needed. Left true from an earlier
    // engineStop, it would make the new thread return as soon as its queue was empty.
    e.stopping = false;
    e.renderThread = std::thread(renderLoop, &e);
  }
  return true;
}

void engineStop(StandInEngine& e) {
  if (e.renderThread.joinable()) {
    {
      // The flag changes under the mutex so that the render thread cannot miss it between testing
      // its wait condition and going to sleep.
      std::lock_guard<std::mutex> lock(e.queueMutex);
      e.stopping = true;
    }
    e.queueChanged.notify_all();
    // The join lets queued work finish before the device and context that it may use are released.
    e.renderThread.join();
  }
  if (e.context) e.context->Release();
  if (e.device) e.device->Release();
  e.context = nullptr;
  e.device = nullptr;
}

// A DLL that is already loaded is kept and the path ignored. A missing entry point also gives
// false, but the DLL then stays loaded until engineFreeDll.
bool engineLoadDll(StandInEngine& e, const std::wstring& path) {
  if (!e.dll) e.dll = LoadLibraryW(path.c_str());
  if (!e.dll) return false;
  e.plugin.load = engineExport<void (*)(IUnityInterfaces*)>(e, "UnityPluginLoad");
  e.plugin.unload = engineExport<void (*)()>(e, "UnityPluginUnload");
  e.plugin.getRenderEventFunc =
      engineExport<KXP_RenderEventFunc (*)()>(e, "KXPOPOUT_GetRenderEventFunc");
  return e.plugin.load && e.plugin.unload && e.plugin.getRenderEventFunc;
}

void engineUseLinkedPlugin(StandInEngine& e, const PluginEntry& entry) { e.plugin = entry; }

void enginePluginLoad(StandInEngine& e) {
  if (e.plugin.load) e.plugin.load(engineInterfaces());
  if (e.plugin.getRenderEventFunc) e.renderEventFunc = e.plugin.getRenderEventFunc();
}

void enginePluginUnload(StandInEngine& e) {
  if (e.plugin.unload) e.plugin.unload();
}

// Does not call the plug-in's unload entry; enginePluginUnload has to come first. The entry points
// and the render function are cleared because they point into the DLL, and the handle is dropped
// even if FreeLibrary fails.
bool engineFreeDll(StandInEngine& e) {
  if (!e.dll) return false;
  const BOOL ok = FreeLibrary(e.dll);
  e.dll = nullptr;
  e.plugin = {};
  e.renderEventFunc = nullptr;
  return ok != FALSE;
}

// Callbacks run on the caller's thread. Since the loop walks a copy, one registered during an
// event is first called at the next event.
void engineDeviceEvent(StandInEngine& e, int eventType) {
  const auto callbacks = e.callbacks;  // a callback may unregister itself
  for (auto cb : callbacks) cb(static_cast<UnityGfxDeviceEventType>(eventType));
}

// After a timeout the work is not cancelled: it stays queued or running, so whatever it captures
// must outlive this call. Called from the render thread itself it could only time out, as that
// thread alone serves the queue.
bool engineOnRenderThread(StandInEngine& e, std::function<void()> work, DWORD timeoutMs) {
  if (!e.renderThread.joinable()) return false;
  // std::function needs a copyable target and packaged_task can only be moved, hence the shared
  // pointer. It also keeps the task alive if the caller gives up first.
  auto task = std::make_shared<std::packaged_task<void()>>(std::move(work));
  std::future<void> done = task->get_future();
  {
    std::lock_guard<std::mutex> lock(e.queueMutex);
    e.queue.push_back([task] { (*task)(); });
  }
  e.queueChanged.notify_all();
  // The caller may own windows the render thread sends messages to: keep
  // answering them while waiting.
  const ULONGLONG start = GetTickCount64();
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    if (GetTickCount64() - start > timeoutMs) return false;
    // Sleeps until a message arrives or 1 ms passes. The future cannot wake this wait, so the
    // short limit is what gets its completion noticed.
    MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, 0);
    MSG msg;
    // PeekMessageW also delivers messages sent from other threads. Without it, a SendMessage from
    // the render thread to a window of this thread would leave the two waiting for each other.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Rethrows on the caller's thread any exception the work threw.
  done.get();
  return true;
}

bool engineRenderEvent(StandInEngine& e, int eventId, DWORD timeoutMs) {
  KXP_RenderEventFunc fn = e.renderEventFunc;
  if (!fn) return false;
  return engineOnRenderThread(e, [fn, eventId] { fn(eventId); }, timeoutMs);
}

// The export is looked up in e.dll on each call, so with a linked-in plug-in and no DLL the result
// is 0.
int hostCreateWindow(StandInEngine& e, const wchar_t* title, int width, int height) {
  auto fn = engineExport<int (*)(const wchar_t*, int, int)>(e, "KXPOPOUT_CreateWindow");
  return fn ? fn(title, width, height) : 0;
}

std::vector<HWND> popoutWindows() {
  std::vector<HWND> found;
  // Each window found is the starting point for the next search, which continues behind it in Z
  // order. Hidden windows are found too.
  for (HWND w = FindWindowW(L"VantorNative_FloatWindow", nullptr); w;
       w = FindWindowExW(nullptr, w, L"VantorNative_FloatWindow", nullptr))
    found.push_back(w);
  return found;
}

// Counts only windows that still exist but are hidden. Destroyed handles and windows still on
// screen do not keep hostDestroyWindow waiting.
bool anyClosedButNotGone(const std::vector<HWND>& windows) {
  for (HWND w : windows)
    if (IsWindow(w) && !IsWindowVisible(w)) return true;
  return false;
}

void hostDestroyWindow(StandInEngine& e, int id) {
  auto fn = engineExport<void (*)(int)>(e, "KXPOPOUT_DestroyWindow");
  if (!fn) return;
  // As in a game, the render thread goes on issuing render events while the
  // host's thread waits in the call, and after it: the closed window, hidden,
  // waits for one to let go of its swap chain before it is destroyed.
  const std::vector<HWND> windows = popoutWindows();
  std::atomic<bool> returned{false};
  // A helper thread issues the events because this thread is held inside fn. It stops when the
  // call has returned or when an event fails or takes over 5 seconds.
  std::thread frames([&] {
    while (!returned.load() && engineRenderEvent(e, 0, 5000)) Sleep(1);
  });
  fn(id);
  returned = true;
  frames.join();
  const ULONGLONG start = GetTickCount64();
  // Tested in this order, no further event is issued once the hidden windows are gone. The loop
  // also gives up after about 5 seconds or at the first failed event.
  while (anyClosedButNotGone(windows) && GetTickCount64() - start < 5000 && engineRenderEvent(e, 0, 5000))
    Sleep(1);
}

void hostSetFrameTexture(StandInEngine& e, int id, ID3D11Texture2D* texture, float u0, float v0,
                         float u1, float v1) {
  using Fn = void (*)(int, void*, float, float, float, float);
  if (auto fn = engineExport<Fn>(e, "KXPOPOUT_SetFrameTexture")) fn(id, texture, u0, v0, u1, v1);
}

void hostSetStatusText(StandInEngine& e, int id, const wchar_t* text) {
  if (auto fn = engineExport<void (*)(int, const wchar_t*)>(e, "KXPOPOUT_SetStatusText")) fn(id, text);
}

void hostSetLocoList(StandInEngine& e, int id, const wchar_t* list) {
  if (auto fn = engineExport<void (*)(int, const wchar_t*)>(e, "KXPOPOUT_SetLocoList")) fn(id, list);
}

void hostSetLocationList(StandInEngine& e, int id, const wchar_t* list) {
  if (auto fn = engineExport<void (*)(int, const wchar_t*)>(e, "KXPOPOUT_SetLocationList"))
    fn(id, list);
}

std::vector<InputEvent> hostPollEvents(StandInEngine& e, int id) {
  std::vector<InputEvent> events;
  auto fn = engineExport<int (*)(int, InputEvent*, int)>(e, "KXPOPOUT_PollInputEvents");
  if (!fn) return events;
  InputEvent batch[64];
  // Drains in batches until the export returns 0 or less. With 150 events waiting and none added,
  // the calls give 64, 64, 22 and 0.
  for (int n; (n = fn(id, batch, 64)) > 0;) events.insert(events.end(), batch, batch + n);
  return events;
}

ID3D11Texture2D* engineMakeTexture(StandInEngine& e, UINT width, UINT height, DXGI_FORMAT format,
                                   const std::vector<uint32_t>& pixels) {
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = width;
  desc.Height = height;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = format;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
  // The row pitch assumes 4 bytes per pixel, so the format must be 32-bit and a non-empty vector
  // must hold width * height entries: 64 x 64 needs 4096, at 256 bytes a row. An empty vector
  // leaves the contents undefined.
  D3D11_SUBRESOURCE_DATA data = {pixels.data(), width * 4, 0};
  ID3D11Texture2D* texture = nullptr;
  if (FAILED(e.device->CreateTexture2D(&desc, pixels.empty() ? nullptr : &data, &texture)))
    return nullptr;
  return texture;
}

IDXGISwapChain* engineMakeSwapChain(StandInEngine& e, HWND window, UINT width, UINT height, UINT buffers) {
  IDXGIDevice* dxgiDevice = nullptr;
  IDXGIAdapter* adapter = nullptr;
  IDXGIFactory* factory = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  // Climbs from the device to its adapter and to the factory behind it, since the swap chain has
  // to come from the factory that the device belongs to. A failed step skips the rest, and the
  // releases below cover whatever was obtained.
  if (SUCCEEDED(e.device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice))) &&
      SUCCEEDED(dxgiDevice->GetAdapter(&adapter)) &&
      SUCCEEDED(adapter->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory)))) {
    DXGI_SWAP_CHAIN_DESC desc = {};
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = buffers;
    desc.OutputWindow = window;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    if (FAILED(factory->CreateSwapChain(e.device, &desc, &swapChain))) swapChain = nullptr;
  }
  if (factory) factory->Release();
  if (adapter) adapter->Release();
  if (dxgiDevice) dxgiDevice->Release();
  return swapChain;
}

// Uses the immediate context, which two threads must not use at once, so call it while the render
// thread is idle or from work running on it. The result is empty on failure.
std::vector<uint32_t> engineReadPixels(StandInEngine& e, ID3D11Texture2D* texture) {
  D3D11_TEXTURE2D_DESC desc = {};
  texture->GetDesc(&desc);
  // The copy keeps the source's size and format, as CopyResource requires. A staging texture may
  // have no bind flags.
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  desc.MiscFlags = 0;
  ID3D11Texture2D* staging = nullptr;
  std::vector<uint32_t> out;
  if (FAILED(e.device->CreateTexture2D(&desc, nullptr, &staging))) return out;
  e.context->CopyResource(staging, texture);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (SUCCEEDED(e.context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) {
    out.resize(size_t(desc.Width) * desc.Height);
    // Rows are copied one by one because RowPitch may be larger than the width * 4 bytes of
    // pixels.
    for (UINT y = 0; y < desc.Height; ++y)
      memcpy(&out[size_t(y) * desc.Width], static_cast<const char*>(mapped.pData) + y * mapped.RowPitch,
             desc.Width * 4);
    e.context->Unmap(staging, 0);
  }
  staging->Release();
  return out;
}

ULONG engineRefCount(IUnknown* object) {
  if (!object) return 0;
  object->AddRef();
  return object->Release();
}

std::wstring engineProgramDir() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  // The + 1 keeps the separator: for C:\Games\a.exe it is at index 8, so 9 characters remain. With
  // no separator, npos + 1 wraps to 0 and the result is empty.
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}
