// bench_destroy.exe DLL... : what KXPOPOUT_DestroyWindow costs the host's
// thread, for each given build of the library, side by side in one run, in
// two ways:
//   at 60 fps    the stand-in engine's render thread draws the windows and
//                the overlay at 60 frames a second throughout, and the host
//                destroys at a point of the frame that varies from cycle to
//                cycle (the same points for every build);
//   render idle  the render thread waits for the host's thread while it
//                destroys, as a game's does when it is bound to its main
//                thread: no render event comes during the call.
// A second window stays open and drawing meanwhile, as the engine's own
// picture would. The builds take turns, 10 cycles of each way at a time, 50
// cycles each; prints the median per build and way and each one's ratio to
// the first build. Times from the host thread's steady clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/stand_in_engine.h"
#include "bench_windows/bench_median.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycles = 50, kTurn = 10;
constexpr auto kFrame = std::chrono::microseconds(16667);

enum Way { kPaced, kRenderIdle, kWays };
const wchar_t* const kWayNames[kWays] = {L"at 60 fps", L"render idle"};

struct Build {
  std::wstring path;
  std::vector<double> ms[kWays];
};

// The engine's frames: the window being measured, the one kept open, then
// the overlay, paced. While hold is set the render thread waits.
struct Frames {
  StandInEngine& e;
  ID3D11Texture2D* texture;
  std::atomic<int> window{0}, kept{0};
  std::atomic<int> drawn{0};
  std::atomic<bool> running{true}, hold{false}, holding{false};
  std::thread thread;
  void start() {
    thread = std::thread([this] {
      auto next = Clock::now();
      while (running.load()) {
        if (hold.load()) {
          holding = true;
          while (hold.load() && running.load()) Sleep(0);
          holding = false;
          next = Clock::now();
          continue;
        }
        for (const int id : {window.load(), kept.load()}) {
          if (!id) continue;
          hostSetFrameTexture(e, id, texture, 0, 0, 1, 1);
          engineRenderEvent(e, id, 5000);
        }
        drawn.fetch_add(1);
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
  void awaitFrames(int count) {
    const int seen = drawn.load();
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (drawn.load() < seen + count && Clock::now() < until) Sleep(1);
  }
};

bool popoutWindowLeft() { return FindWindowW(L"VantorNative_FloatWindow", nullptr) != nullptr; }

bool runTurn(StandInEngine& e, Build& build, ID3D11Texture2D* texture, int turn) {
  if (!engineLoadDll(e, build.path)) return false;
  enginePluginLoad(e);
  auto destroy = engineExport<void (*)(int)>(e, "KXPOPOUT_DestroyWindow");
  Frames frames{e, texture};
  frames.kept = hostCreateWindow(e, L"bench kept open", 280, 200);
  frames.start();
  std::mt19937 phases(turn);  // each build's turn n meets the same points of the frame
  std::uniform_int_distribution<int> phaseUs(0, int(kFrame.count()) - 1);
  for (int i = 0; i < kTurn; ++i) {
    for (int way = 0; way < kWays; ++way) {
      const int id = hostCreateWindow(e, L"bench destroy", 320, 240);
      if (!id || !destroy) break;
      frames.window = id;
      frames.awaitFrames(3);
      std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(phases)));
      if (way == kRenderIdle) {
        frames.hold = true;
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!frames.holding.load() && Clock::now() < until) Sleep(0);
        if (!frames.holding.load()) {  // nothing more to measure, nor to wait for
          wprintf(L"%ls: the render thread is stuck\n", build.path.c_str());
          fflush(stdout);
          ExitProcess(1);
        }
      }
      const auto started = Clock::now();
      destroy(id);
      build.ms[way].push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      frames.window = 0;
      frames.hold = false;
      frames.awaitFrames(2);
    }
  }
  const int kept = frames.kept.exchange(0);
  if (destroy && kept) destroy(kept);
  // closed windows go once a render event let go of their swap chains, and
  // their threads then let go of the library
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (popoutWindowLeft() && Clock::now() < until) Sleep(1);
  frames.stop();
  engineDeviceEvent(e, 1);
  enginePluginUnload(e);
  engineFreeDll(e);
  while (GetModuleHandleW(L"VantorNative.dll") && Clock::now() < until + std::chrono::seconds(2)) Sleep(1);
  Sleep(100);  // a window thread of an older build returns out of it
  return true;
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
  for (int way = 0; way < kWays; ++way) {
    const double first = median(builds[0].ms[way]);
    for (const Build& b : builds) {
      const std::vector<double>& ms = b.ms[way];
      if (ms.empty()) continue;
      const double m = median(ms);
      wprintf(L"%ls, %ls: DestroyWindow median %.2f ms of %d (min %.2f, max %.2f), %.2fx the first\n",
              b.path.c_str(), kWayNames[way], m, int(ms.size()), *std::min_element(ms.begin(), ms.end()),
              *std::max_element(ms.begin(), ms.end()), first > 0 ? m / first : 0.0);
    }
  }
  texture->Release();
  engineStop(e);
  return 0;
}
