// bench_glyphs.exe [DLL]: the first use of 200 new Han characters through the
// built library under Wine, on the stand-in engine: the in-game overlay is
// drawn at 60 frames a second on the engine's render thread; the host sends
// a location list and a status line with 200 characters no text used
// before. Prints the host call's time, the render events' times (the steady
// median before the call, and the worst from the call until the glyphs show,
// which includes building the font texture of the grown atlas on the
// device), and the frames until the status line shows them (the first
// picture that differs from the one drawn with "?" in their place). Times
// from the steady clock; each render event timed on the render thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/stand_in_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNew = 200;
constexpr UINT kW = 900, kH = 600;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  StandInEngine& e = standInEngine();
  if (!engineStart(e)) return 1;
  const std::wstring dll = argc > 1 ? argv[1] : engineProgramDir() + L"VantorNative.dll";
  if (!engineLoadDll(e, dll)) {
    std::printf("no library\n");
    return 1;
  }
  enginePluginLoad(e);
  auto visible = engineExport<void (*)(int)>(e, "KXPOPOUT_SetOverlayVisible");
  auto mapTexture = engineExport<void (*)(void*, float, float, float, float)>(e, "KXPOPOUT_SetOverlayMapTexture");
  auto input = engineExport<void (*)(float, float, float, float, int, int, int)>(e, "KXPOPOUT_SetOverlayInput");
  auto overlayId = engineExport<int (*)()>(e, "KXPOPOUT_GetOverlayWindowHandle");
  if (!visible || !mapTexture || !input || !overlayId || !e.renderEventFunc) return 1;
  ID3D11Texture2D* map = engineMakeTexture(e, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, std::vector<uint32_t>(4, 0xFF3050A0u));
  ID3D11Texture2D* target = engineMakeTexture(e, kW, kH, DXGI_FORMAT_R8G8B8A8_UNORM, std::vector<uint32_t>(kW * kH, 0));
  ID3D11RenderTargetView* view = nullptr;
  if (!map || !target || FAILED(e.device->CreateRenderTargetView(target, nullptr, &view))) return 1;
  mapTexture(map, 0, 0, 1, 1);
  visible(1);
  input(float(kW), float(kH), -1, -1, 0, 0, 0);
  const int record = overlayId();
  hostSetStatusText(e, record, L"Ironvale - 42 trains");

  // one overlay frame, timed on the render thread; its picture when asked
  auto frame = [&](double* eventMs, std::vector<uint32_t>* picture) {
    engineOnRenderThread(e, [&] {
      const float clear[4] = {0.1f, 0.1f, 0.1f, 1.0f};
      e.context->ClearRenderTargetView(view, clear);
      e.context->OMSetRenderTargets(1, &view, nullptr);
      const auto t0 = Clock::now();
      e.renderEventFunc(0x5E70001);
      if (eventMs) *eventMs = ms(Clock::now() - t0);
      if (picture) *picture = engineReadPixels(e, target);
    });
  };
  auto paced = [](Clock::time_point& next) {
    std::this_thread::sleep_until(next);
    next += std::chrono::microseconds(16667);
  };

  Clock::time_point next = Clock::now();
  std::vector<double> steady;
  for (int i = 0; i < 120; ++i) {  // settled
    paced(next);
    double t = 0;
    frame(&t, nullptr);
    if (i >= 60) steady.push_back(t);
  }
  std::sort(steady.begin(), steady.end());

  // 40 names of five new characters; the status line shows the first 40
  std::wstring status = L"Stops: ", list;
  for (int n = 0; n < kNew / 5; ++n) {
    if (n) list += L'\n';
    list += L"Stop ";
    for (int k = 0; k < 5; ++k) list += wchar_t(0x6000 + 5 * n + k);
  }
  for (int k = 0; k < 40; ++k) status += wchar_t(0x6000 + k);
  const auto h0 = Clock::now();
  hostSetLocationList(e, record, list.c_str());
  hostSetStatusText(e, record, status.c_str());
  const double hostMs = ms(Clock::now() - h0);

  // every picture from the call on; the glyphs have shown from the first one
  // that is the settled picture's
  std::vector<std::vector<uint32_t>> pictures;
  std::vector<double> times;
  for (int i = 0; i < 90; ++i) {
    paced(next);
    double t = 0;
    std::vector<uint32_t> p;
    frame(&t, &p);
    pictures.push_back(std::move(p));
    times.push_back(t);
  }
  int frames = 0;
  while (frames < int(pictures.size()) && pictures[size_t(frames)] != pictures.back()) ++frames;
  const bool shown = frames > 0 && frames < int(pictures.size()) - 30;  // "?" first, then settled
  double worst = 0;
  for (int i = 0; i <= frames && i < int(times.size()); ++i) worst = std::max(worst, times[size_t(i)]);
  ++frames;  // counted from the first frame after the call
  std::printf("glyphs new=%d host_calls_ms=%.3f steady_event_ms=%.2f worst_event_ms=%.2f ratio=%.1f "
              "frames_until_shown=%d%s\n",
              kNew, hostMs, steady[steady.size() / 2], worst, worst / steady[steady.size() / 2], frames,
              shown ? "" : " (not shown)");
  view->Release();
  target->Release();
  map->Release();
  enginePluginUnload(e);
  engineFreeDll(e);
  return 0;
}
