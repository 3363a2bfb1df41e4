// bench_resize.exe DLL... : what a pop-out window's frame costs on the
// engine's render thread when the window's size changed since the frame
// before (the player dragging an edge) against a frame of unchanged size, for
// each given build of the library, side by side in one run. Steady and
// resized frames alternate (a resize between two sizes 24 px apart before
// each resized one), 60 of each per build in turns of 10; prints each build's
// medians, their ratio, and each build's ratio to the first. Times from the
// render thread's steady clock around the render event.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/stand_in_engine.h"
#include "bench_windows/bench_median.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 60, kTurn = 10;
const wchar_t* const kTitle = L"bench resize";

struct Build {
  std::wstring path;
  std::vector<double> steady, resized;
};

// One render event for the window, timed on the render thread.
double timedFrame(StandInEngine& e, int id, ID3D11Texture2D* texture) {
  hostSetFrameTexture(e, id, texture, 0, 0, 1, 1);
  KXP_RenderEventFunc fn = e.renderEventFunc;
  double ms = -1.0;
  engineOnRenderThread(e, [&] {
    const auto started = Clock::now();
    fn(id);
    ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  });
  return ms;
}

// Sizes the window's outer rectangle and waits until the library reports
// the new client size.
bool resize(StandInEngine& e, HWND frame, int id, int outerW, int outerH) {
  auto getSize = engineExport<void (*)(int, int*, int*)>(e, "KXPOPOUT_GetWindowSize");
  SetWindowPos(frame, nullptr, 0, 0, outerW, outerH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client = {};
  GetClientRect(frame, &client);
  const auto until = Clock::now() + std::chrono::seconds(2);
  for (;;) {
    int w = 0, h = 0;
    getSize(id, &w, &h);
    if (w == client.right && h == client.bottom) return true;
    if (Clock::now() > until) return false;
    Sleep(1);
  }
}

bool runTurn(StandInEngine& e, Build& build, ID3D11Texture2D* texture) {
  if (!engineLoadDll(e, build.path)) return false;
  enginePluginLoad(e);
  const int id = hostCreateWindow(e, kTitle, 640, 480);
  HWND frame = FindWindowW(L"VantorNative_FloatWindow", kTitle);
  bool ok = id != 0 && frame != nullptr;
  for (int i = 0; ok && i < 5; ++i) timedFrame(e, id, texture);  // the swap chain and the UI warm up
  for (int i = 0; ok && i < kTurn; ++i) {
    build.steady.push_back(timedFrame(e, id, texture));
    ok = resize(e, frame, id, 640 + (i % 2 ? 0 : 24), 480 + (i % 2 ? 0 : 24));
    if (ok) build.resized.push_back(timedFrame(e, id, texture));
  }
  if (id) hostDestroyWindow(e, id);
  engineDeviceEvent(e, 1);
  enginePluginUnload(e);
  engineFreeDll(e);
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (GetModuleHandleW(L"VantorNative.dll") && Clock::now() < until) Sleep(1);
  Sleep(100);  // the window thread returns out of the library
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<Build> builds;
  for (int i = 1; i < argc; ++i) builds.push_back({argv[i], {}, {}});
  if (builds.empty()) {
    printf("usage: bench_resize DLL...\n");
    return 2;
  }
  StandInEngine& e = standInEngine();
  if (!engineStart(e)) return 1;
  std::vector<uint32_t> pixels(64 * 64, 0xFF3080C0u);
  ID3D11Texture2D* texture = engineMakeTexture(e, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, pixels);
  if (!texture) return 1;
  for (int done = 0; done < kFrames; done += kTurn)
    for (Build& b : builds)
      if (!runTurn(e, b, texture)) {
        wprintf(L"%ls: no window, or it did not follow a resize\n", b.path.c_str());
        return 1;
      }
  const double firstResized = median(builds[0].resized);
  for (const Build& b : builds) {
    const double steady = median(b.steady), resized = median(b.resized);
    wprintf(L"%ls: steady frame median %.2f ms, resized frame median %.2f ms (%d each), "
            L"resized %.2fx steady, %.2fx the first build's resized\n",
            b.path.c_str(), steady, resized, int(b.resized.size()), steady > 0 ? resized / steady : 0.0,
            firstResized > 0 ? resized / firstResized : 0.0);
  }
  texture->Release();
  engineStop(e);
  return 0;
}
