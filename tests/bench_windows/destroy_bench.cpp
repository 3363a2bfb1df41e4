// bench_destroy.exe DLL... : what KXPOPOUT_DestroyWindow costs the host's
// thread, for each given build of the library, side by side in one run. The
// stand-in engine's render thread draws the open window and the overlay at
// 60 frames a second meanwhile, as a game does; the host opens a window,
// lets it draw, and destroys it at a point of the frame that varies from
// cycle to cycle (the same points for every build). The builds take turns,
// 10 cycles at a time, 50 cycles each; prints the median per build and each
// one's ratio to the first. Times from the host thread's steady clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/stand_in_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycles = 50, kTurn = 10;
constexpr auto kFrame = std::chrono::microseconds(16667);

struct Build {
  std::wstring path;
  std::vector<double> ms;
};

// The engine's frames: the current window, then the overlay, paced.
struct Frames {
  StandInEngine& e;
  ID3D11Texture2D* texture;
  std::atomic<int> window{0};
  std::atomic<int> drawn{0};
  std::atomic<bool> running{true};
  std::thread thread;
  void start() {
    thread = std::thread([this] {
      auto next = Clock::now();
      while (running.load()) {
        const int id = window.load();
        if (id) {
          hostSetFrameTexture(e, id, texture, 0, 0, 1, 1);
          engineRenderEvent(e, id, 5000);
          drawn.fetch_add(1);
        }
        engineRenderEvent(e, KXP_OVERLAY_EVENT_ID, 5000);
        next += kFrame;
        std::this_thread::sleep_until(next);
      }
    });
  }
  void stop() {
    running = false;
    thread.join();
  }
};

bool runTurn(StandInEngine& e, Build& build, ID3D11Texture2D* texture, int turn) {
  if (!engineLoadDll(e, build.path)) return false;
  enginePluginLoad(e);
  auto destroy = engineExport<void (*)(int)>(e, "KXPOPOUT_DestroyWindow");
  Frames frames{e, texture};
  frames.start();
  std::mt19937 phases(turn);  // each build's turn n meets the same points of the frame
  std::uniform_int_distribution<int> phaseUs(0, int(kFrame.count()) - 1);
  for (int i = 0; i < kTurn; ++i) {
    const int id = hostCreateWindow(e, L"bench destroy", 320, 240);
    if (!id || !destroy) break;
    frames.window = id;
    const int seen = frames.drawn.load();
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (frames.drawn.load() < seen + 3 && Clock::now() < until) Sleep(1);
    std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(phases)));
    const auto started = Clock::now();
    destroy(id);
    build.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    frames.window = 0;
  }
  frames.stop();
  Sleep(200);  // window threads return out of the library before it goes
  engineDeviceEvent(e, 1);
  enginePluginUnload(e);
  engineFreeDll(e);
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<Build> builds;
  for (int i = 1; i < argc; ++i) builds.push_back({argv[i], {}});
  if (builds.empty()) {
    printf("usage: bench_destroy DLL...\n");
    return 2;
  }
  StandInEngine& e = standInEngine();
  if (!engineStart(e)) return 1;
  std::vector<uint32_t> pixels(64 * 64, 0xFF3080C0u);
  ID3D11Texture2D* texture = engineMakeTexture(e, 64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, pixels);
  if (!texture) return 1;
  for (int done = 0; done < kCycles; done += kTurn)
    for (Build& b : builds)
      if (!runTurn(e, b, texture, done / kTurn)) {
        wprintf(L"cannot load %ls\n", b.path.c_str());
        return 1;
      }
  const double first = median(builds[0].ms);
  for (const Build& b : builds) {
    const double m = median(b.ms);
    wprintf(L"%ls: DestroyWindow median %.2f ms of %d (min %.2f, max %.2f), %.2fx the first\n",
            b.path.c_str(), m, int(b.ms.size()), *std::min_element(b.ms.begin(), b.ms.end()),
            *std::max_element(b.ms.begin(), b.ms.end()), first > 0 ? m / first : 0.0);
  }
  texture->Release();
  engineStop(e);
  return 0;
}
