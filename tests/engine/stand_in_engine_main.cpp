// stand_in_engine.exe: loads VantorNative.dll beside it the way the engine
// does and plays engine and host. Modes (first argument):
//   check        load, device events, render events 0/overlay/unknown, a pop-out
//                window's frames when the window exports exist, unload, FreeLibrary
//   exit-loaded  the same up to the frames, then leave the process with the DLL,
//                the window and the device alive
//   demo         a pop-out rail map and the game window with the overlay, until
//                a window is closed (or --seconds N); --scripted-drag turns the
//                compass by window messages
// Options: --no-graphics, --no-d3d11 (interfaces the engine does not offer).
// Exit code 0 on success; prints one line per step.
#include <cstdio>
#include <cstring>

#include <cstdlib>

#include "engine/stand_in_demo.h"
#include "engine/stand_in_engine.h"

namespace {

int fail(const char* step) {
  printf("FAIL %s\n", step);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "check";
  StandInEngine& e = standInEngine();
  DemoOptions demo;
  for (int i = 2; i < argc; ++i) {
    if (!strcmp(argv[i], "--no-graphics")) e.offerGraphics = false;
    if (!strcmp(argv[i], "--no-d3d11")) e.offerD3D11 = false;
    if (!strcmp(argv[i], "--scripted-drag")) demo.scriptedDrag = true;
    if (!strcmp(argv[i], "--seconds") && i + 1 < argc) demo.seconds = atoi(argv[++i]);
  }
  setvbuf(stdout, nullptr, _IOLBF, 4096);  // a script follows the output while it runs
  if (!engineStart(e)) return fail("device");
  if (!engineLoadDll(e, engineProgramDir() + L"VantorNative.dll")) return fail("load dll");
  enginePluginLoad(e);
  printf("loaded: callbacks %d, GetDevice calls %d\n", int(e.callbacks.size()), e.getDeviceCalls);
  if (!e.renderEventFunc) return fail("render event func");
  for (int id : {0, KXP_OVERLAY_EVENT_ID, 77777})
    if (!engineRenderEvent(e, id)) return fail("render event");
  engineDeviceEvent(e, 2);
  engineDeviceEvent(e, 3);
  if (!strcmp(mode, "demo")) {
    const int code = runDemo(e, demo);
    engineDeviceEvent(e, 1);
    enginePluginUnload(e);
    if (!engineFreeDll(e)) return fail("FreeLibrary");
    engineStop(e);
    printf(code == 0 ? "ok\n" : "demo failed\n");
    return code;
  }

  // Plays the host for a pop-out window when the window exports exist.
  std::vector<uint32_t> pixels(64 * 64, 0xFF3080C0u);
  ID3D11Texture2D* texture = engineMakeTexture(e, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, pixels);
  const int window = texture ? hostCreateWindow(e, L"Stand-in engine", 320, 240) : 0;
  if (window) {
    hostSetStatusText(e, window, L"stand-in engine");
    hostSetLocoList(e, window, L"Loco 1\nLoco 2");
    hostSetLocationList(e, window, L"Station A\nStation B");
    for (int frame = 0; frame < 5; ++frame) {
      hostSetFrameTexture(e, window, texture, 0, 1, 1, 0);
      if (!engineRenderEvent(e, window)) return fail("window frame");
      printf("frame %d: %d events\n", frame, int(hostPollEvents(e, window).size()));
    }
  }
  printf("window frames: %s\n", window ? "drawn" : "no window exports");
  if (!strcmp(mode, "exit-loaded")) {
    printf("exiting with the plug-in loaded\n");
    fflush(stdout);
    return 0;  // no unload, device alive: the process exit must be clean
  }
  if (window) hostDestroyWindow(e, window);
  if (texture) texture->Release();
  engineDeviceEvent(e, 1);
  enginePluginUnload(e);
  if (!engineFreeDll(e)) return fail("FreeLibrary");
  engineStop(e);
  printf("ok\n");
  return 0;
}
