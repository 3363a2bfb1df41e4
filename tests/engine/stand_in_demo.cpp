// The demo: plays host and engine for one pop-out window and for the game
// window with the in-game overlay, one frame of each per loop. Main thread;
// the frames run on the engine's render thread.
#include "engine/stand_in_demo.h"

#include <cmath>
#include <cstdio>

#include "engine/demo_rail_map.h"

namespace {

// runDemo creates one map texture and hands it to both the pop-out and the overlay, then loops:
// feed input and textures, run one frame for each window on the render thread, and poll the
// resulting events. A rotation found in those events redraws the map and labels, which the next
// frame shows. GameWindow is shared between the window procedure, the loop and gameFrame. Leaving
// the loop for whatever reason leads to the same teardown, in which the map texture is released
// last.
constexpr int kMapW = 800, kMapH = 560;   // the map texture, and the pop-out's client size
constexpr int kGameW = 1024, kGameH = 720;  // the game window's client size
const wchar_t* const kPopoutTitle = L"Ironvale map (VantorNative demo)";

// The DLL's exports the demo uses beyond the stand-in engine's host helpers.
struct DemoExports {
  void (*getSize)(int, int*, int*) = nullptr;
  bool (*isOpen)(int) = nullptr;
  void (*setLabels)(int, const wchar_t*, const float*, const float*, const float*, const float*,
                    const int*, const int*, const float*, const float*, int) = nullptr;
  void (*setRotation)(int, float) = nullptr;
  void (*setLabelStyle)(int, float, float, float, bool, bool, bool, bool, float, float, bool, bool, bool, bool,
                        float, float, bool, float) = nullptr;
  int (*overlayId)() = nullptr;
  void (*overlayVisible)(int) = nullptr;
  void (*overlayTexture)(void*, float, float, float, float) = nullptr;
  void (*overlayDeviceTexture)(void*) = nullptr;
  void (*overlayInput)(float, float, float, float, int, int, int) = nullptr;
  int (*pollOverlay)(InputEvent*, int) = nullptr;

  bool load(const StandInEngine& e) {
    getSize = engineExport<decltype(getSize)>(e, "KXPOPOUT_GetWindowSize");
    isOpen = engineExport<decltype(isOpen)>(e, "KXPOPOUT_IsWindowOpen");
    setLabels = engineExport<decltype(setLabels)>(e, "KXPOPOUT_SetTrackLabels");
    setRotation = engineExport<decltype(setRotation)>(e, "KXPOPOUT_SetMapRotation");
    setLabelStyle = engineExport<decltype(setLabelStyle)>(e, "KXPOPOUT_SetTrackLabelStyle");
    overlayId = engineExport<decltype(overlayId)>(e, "KXPOPOUT_GetOverlayWindowHandle");
    overlayVisible = engineExport<decltype(overlayVisible)>(e, "KXPOPOUT_SetOverlayVisible");
    overlayTexture = engineExport<decltype(overlayTexture)>(e, "KXPOPOUT_SetOverlayMapTexture");
    overlayDeviceTexture = engineExport<decltype(overlayDeviceTexture)>(e, "KXPOPOUT_SetOverlayDeviceTexture");
    overlayInput = engineExport<decltype(overlayInput)>(e, "KXPOPOUT_SetOverlayInput");
    pollOverlay = engineExport<decltype(pollOverlay)>(e, "KXPOPOUT_PollOverlayInput");
    return getSize && isOpen && setLabels && setRotation && setLabelStyle && overlayId && overlayVisible &&
           overlayTexture && overlayDeviceTexture && overlayInput && pollOverlay;
  }
};

// The game's own window: a top-level window with its own swap chain.
struct GameWindow {
  HWND hwnd = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  ID3D11Texture2D* background = nullptr;
  bool closed = false;
  int wheel = 0;
};
// The window procedure's way to the state in runDemo's stack frame. It is set before the window is
// created and cleared before it is destroyed, so messages sent outside that span find null.
GameWindow* game = nullptr;

LRESULT CALLBACK gameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Returning 0 keeps DefWindowProcW from destroying the window. The loop notices the flag at its
  // next turn, and the window lives on until closeGameWindow has released the swap chain.
  if (msg == WM_CLOSE && game) {
    game->closed = true;
    return 0;
  }
  // Adds up between frames: two notches of 120 before the next frame reach the overlay as 240.
  if (msg == WM_MOUSEWHEEL && game) game->wheel += GET_WHEEL_DELTA_WPARAM(wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool openGameWindow(StandInEngine& e, GameWindow& g) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = gameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"StandInEngineGame";
  RegisterClassW(&wc);
  RECT r = {0, 0, kGameW, kGameH};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  g.hwnd = CreateWindowW(L"StandInEngineGame", L"Ironvale (stand-in engine)", WS_OVERLAPPEDWINDOW,
                         20, 20, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                         wc.hInstance, nullptr);
  if (!g.hwnd) return false;
  ShowWindow(g.hwnd, SW_SHOWNORMAL);
  g.swapChain = engineMakeSwapChain(e, g.hwnd, kGameW, kGameH, 1);
  const bool ok = g.swapChain != nullptr;
  // the game's picture: an evening sky over a plain
  std::vector<uint32_t> sky(size_t(kGameW) * kGameH);
  for (int y = 0; y < kGameH; ++y)
    for (int x = 0; x < kGameW; ++x) {
      const bool ground = y > kGameH * 2 / 3;
      const uint32_t t = uint32_t(y * 255 / kGameH);
      sky[size_t(y) * kGameW + x] =
          ground ? (0xFF000000u | (40u << 16) | ((90u + t / 4) << 8) | 60u)
                 : (0xFF000000u | ((200u - t / 3) << 16) | ((120u + t / 3) << 8) | (60u + t / 2));
    }
  g.background = engineMakeTexture(e, kGameW, kGameH, DXGI_FORMAT_R8G8B8A8_UNORM, sky);
  return ok && g.background;
}

// Copes with a window that opened only in part, and resets the struct so that a second call does
// nothing. The swap chain goes before the window it presents to.
void closeGameWindow(GameWindow& g) {
  if (g.swapChain) g.swapChain->Release();
  if (g.background) g.background->Release();
  if (g.hwnd) DestroyWindow(g.hwnd);
  g = GameWindow{};
}

// On the render thread: the engine draws its picture, then lets the plug-in
// draw the overlay into it with the back buffer bound as render target 0.
void gameFrame(StandInEngine& e, GameWindow& g) {
  ID3D11Texture2D* back = nullptr;
  if (FAILED(g.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back))))
    return;
  ID3D11RenderTargetView* rtv = nullptr;
  if (SUCCEEDED(e.device->CreateRenderTargetView(back, nullptr, &rtv))) {
    // Presenting with the discard effect leaves the buffer's contents undefined, so the whole
    // picture is copied again each frame before the overlay draws on it.
    e.context->CopyResource(back, g.background);
    e.context->OMSetRenderTargets(1, &rtv, nullptr);
    D3D11_VIEWPORT vp = {0, 0, float(kGameW), float(kGameH), 0, 1};
    e.context->RSSetViewports(1, &vp);
    // The overlay frame draws here once it exists (overlay/overlay_frame_d3d11.cpp).
    if (e.renderEventFunc) e.renderEventFunc(KXP_OVERLAY_EVENT_ID);
    ID3D11RenderTargetView* none = nullptr;
    // The context holds its own reference to a bound view, so it is unbound before the view and
    // the buffer are released.
    e.context->OMSetRenderTargets(1, &none, nullptr);
    rtv->Release();
  }
  back->Release();
  // Waits for the vertical blank, and as runDemo waits for this work, it also paces the whole
  // loop.
  g.swapChain->Present(1, 0);
}

void printEvents(const char* source, const std::vector<InputEvent>& events) {
  for (const InputEvent& ev : events)
    printf("%sevent kind=%d x=%g y=%g value=%g\n", source, int(ev.kind), ev.x, ev.y, ev.value);
  if (!events.empty()) fflush(stdout);
}

// The compass sits in the lower right of the map area (10 px in, above the
// 22 px toolbar); the scripted drag goes round it from below to the left.
struct ScriptStep {
  // Compared for equality with the loop's frame counter, so each step is sent once. The gaps in
  // the table leave drawn frames between press, moves and release.
  int frame;
  UINT message;
  float angle;  // degrees clockwise from up, pointer 20 px from the centre
};
const ScriptStep kScript[] = {
    {20, WM_MOUSEMOVE, 180}, {22, WM_LBUTTONDOWN, 180}, {24, WM_MOUSEMOVE, 225},
    {26, WM_MOUSEMOVE, 270}, {28, WM_LBUTTONUP, 270},   {32, WM_MOUSEMOVE, -1},
};

void scriptStep(HWND content, const ScriptStep& s, int w, int h) {
  // angle -1: over the map, away from the interface; also clear of where the
  // in-game overlay's window sits, since all views share one interface context
  int x = 40, y = 40;
  if (s.angle >= 0) {
    const float a = s.angle * 0.017453292f;
    // Angle 0 points up, hence sine for x and minus cosine for y. In an 800x560 client area, 180
    // degrees gives (744, 502) and 270 gives (724, 482).
    x = int(std::lround(w - 56 + 20 * std::sin(a)));
    y = int(std::lround(h - 78 - 20 * std::cos(a)));
  }
  SendMessageW(content, s.message, s.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void hostLabels(const DemoExports& x, int id, float rotation) {
  const RailMapLabels l = railMapLabels(kMapW, kMapH, rotation);
  x.setLabels(id, l.names.c_str(), l.x.data(), l.y.data(), l.pointX.data(), l.pointY.data(),
              l.firstPoint.data(), l.pointCount.data(), l.angle.data(), nullptr, l.count());
  // as a game sets them: labels kept off their track lines
  x.setLabelStyle(id, 14.0f, 1.5f, 3000.0f, true, true, false, true, 150.0f, 200.0f, true, true, true, true,
                  200.0f, 8000.0f, true, 8.0f);
}

}  // namespace

int runDemo(StandInEngine& e, const DemoOptions& options) {
  DemoExports x;
  if (!x.load(e)) {
    printf("FAIL demo exports missing\n");
    return 1;
  }
  float rotation = 0;
  ID3D11Texture2D* map =
      engineMakeTexture(e, kMapW, kMapH, DXGI_FORMAT_R8G8B8A8_UNORM, drawRailMap(kMapW, kMapH, rotation));
  const int id = map ? hostCreateWindow(e, kPopoutTitle, kMapW, kMapH) : 0;
  if (!id) {
    printf("FAIL pop-out window\n");
    if (map) map->Release();
    return 1;
  }
  GameWindow g;
  game = &g;
  const bool gameOk = openGameWindow(e, g);
  printf("pop-out window %d, game window %s\n", id, gameOk ? "open" : "FAILED");
  hostSetStatusText(e, id, L"Ironvale - demo map  |  8 stations  |  4 lines  |  #204 \x2192 \x0425\x0430\x0440\x043B\x043E\x0443");
  hostSetLocoList(e, id, L"#101 Pioneer\n#204 \x0416\x0435\x043B\x0435\x0437\x043D\x044B\x0439\n#317 \x77F3\x70AD\x53F7\n"
                         L"#408 \x306F\x3084\x3076\x3055\n#512 \xC0C8\xB9C8\xC744");
  hostSetLocationList(e, id, railMapLabels(kMapW, kMapH, 0).names.c_str());  // the stations
  hostLabels(x, id, rotation);
  x.overlayVisible(1);
  const int overlayRecord = x.overlayId();
  hostSetStatusText(e, overlayRecord, L"Ironvale - in-game overlay");
  hostLabels(x, overlayRecord, rotation);

  HWND frameHwnd = FindWindowW(L"VantorNative_FloatWindow", kPopoutTitle);
  HWND content = frameHwnd ? FindWindowExW(frameHwnd, nullptr, L"VantorNative_Content", nullptr) : nullptr;
  const ULONGLONG start = GetTickCount64();
  bool announced = false;
  int frame = 0;
  for (;; ++frame) {
    if (options.seconds > 0 && GetTickCount64() - start > ULONGLONG(options.seconds) * 1000) break;
    // minimised, the window reports 0 by 0 but is still open
    if (!x.isOpen(id)) {
      printf("pop-out window closed\n");
      break;
    }
    int w = 0, h = 0;
    x.getSize(id, &w, &h);
    if (g.closed) {
      printf("game window closed\n");
      break;
    }
    if (options.scriptedDrag && content)
      for (const ScriptStep& s : kScript)
        if (s.frame == frame) scriptStep(content, s, w, h);

    // the game's overlay input, from the real pointer over the game window
    POINT p = {-1000, -1000};
    if (g.hwnd && GetCursorPos(&p)) ScreenToClient(g.hwnd, &p);
    const bool over = p.x >= 0 && p.y >= 0 && p.x < kGameW && p.y < kGameH && GetForegroundWindow() == g.hwnd;
    x.overlayInput(float(kGameW), float(kGameH), float(p.x), float(p.y),
                   over && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 1 : 0,
                   over && (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ? 1 : 0, g.wheel);
    g.wheel = 0;
    x.overlayTexture(map, 0, 0, 1, 1);
    x.overlayDeviceTexture(map);

    hostSetFrameTexture(e, id, map, 0, 0, 1, 1);
    if (!engineRenderEvent(e, id)) {
      printf("FAIL window frame timed out\n");
      break;
    }
    if (gameOk && !engineOnRenderThread(e, [&] { gameFrame(e, g); })) {
      printf("FAIL game frame timed out\n");
      break;
    }

    // the host acts on the commands: a turned compass turns its camera
    std::vector<InputEvent> events = hostPollEvents(e, id);
    printEvents("", events);
    std::vector<InputEvent> overlayCommands = hostPollEvents(e, overlayRecord);
    printEvents("overlay ", overlayCommands);
    InputEvent batch[64];
    for (int n; (n = x.pollOverlay(batch, 64)) > 0;) printEvents("overlay map ", {batch, batch + n});
    events.insert(events.end(), overlayCommands.begin(), overlayCommands.end());
    for (const InputEvent& ev : events) {
      if (ev.kind != 6 || (ev.x != 7.0f && ev.x != 8.0f)) continue;
      const float turned = ev.x == 7.0f ? ev.y : 0.0f;
      if (turned == rotation) continue;
      rotation = turned;
      const std::vector<uint32_t> pixels = drawRailMap(kMapW, kMapH, rotation);
      engineOnRenderThread(e, [&] { e.context->UpdateSubresource(map, 0, nullptr, pixels.data(), kMapW * 4, 0); });
      hostLabels(x, id, rotation);
      hostLabels(x, overlayRecord, rotation);
      x.setRotation(overlayRecord, rotation);
    }
    if (!announced && frame >= 60) {
      announced = true;
      RECT rc = {};
      if (g.hwnd) {
        GetClientRect(g.hwnd, &rc);
        MapWindowPoints(g.hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
      }
      printf("ready for screenshots: pop-out %dx%d, game %dx%d+%ld+%ld\n", w, h, kGameW, kGameH,
             rc.left, rc.top);
      fflush(stdout);
    }
    if (options.seconds == 0) Sleep(10);  // an interactive run need not spin the CPU
  }
  printf("%d frames\n", frame);
  x.overlayVisible(0);
  hostDestroyWindow(e, id);
  game = nullptr;
  closeGameWindow(g);
  map->Release();
  return 0;
}
