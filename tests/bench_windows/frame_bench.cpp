// bench_frame.exe DLL : what a pop-out window's frame costs through the real
// library, against a bare blit and present of the same texture into a window
// of the same size (a child window, as the library's), the two interleaved:
// rounds of kBatch frames of each, their order alternating, on the stand-in
// engine's render thread. Cost is the process's CPU time (under Wine the
// software renderer's threads are the process's too) and the wall time, per
// frame, medians over the rounds. Labels are the benchmark's "network" set
// for the window's map area, sent once (the frames then reuse their layout),
// or sent again moved by a pixel every frame (each frame lays out afresh),
// with "Hide overlapping labels" off and on. Prints per case:
//   frame labels=.. hide=.. sent=once|moving [lines=off] popout_cpu_ms=.. bare_cpu_ms=.. ratio=.. popout_wall_ms=.. bare_wall_ms=.. wall_ratio=..
#include <d3dcompiler.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/stand_in_engine.h"
#include "support/label_sets.h"
#include "bench_windows/bench_median.h"

namespace {

constexpr int kBatch = 20;
constexpr int kRounds = 9;

double processCpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
  return ms(kernel) + ms(user);
}

double wallMs() {
  LARGE_INTEGER now, freq;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&freq);
  return double(now.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// The bare frame: the texture blitted over a child window's back buffer with
// a full-screen triangle, then presented, as a plug-in that draws nothing
// else would.
struct BareWindow {
  HWND top = nullptr, child = nullptr;
  IDXGISwapChain* swapChain = nullptr;
  ID3D11RenderTargetView* target = nullptr;
  ID3D11VertexShader* vs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11SamplerState* sampler = nullptr;
  ID3D11RasterizerState* raster = nullptr;
  ID3D11ShaderResourceView* view = nullptr;
  int width = 0, height = 0;
};

const char kVS[] =
    "struct O { float4 pos : SV_Position; float2 uv : TEXCOORD0; };\n"
    "O main(uint id : SV_VertexID) { O o; float2 b = float2(id & 2, (id << 1) & 2);\n"
    "  o.pos = float4(b.x * 2.f - 1.f, 1.f - b.y * 2.f, 0.f, 1.f); o.uv = b; return o; }\n";
const char kPS[] =
    "Texture2D t : register(t0); SamplerState s : register(s0);\n"
    "struct O { float4 pos : SV_Position; float2 uv : TEXCOORD0; };\n"
    "float4 main(O i) : SV_Target { return t.Sample(s, i.uv); }\n";

ID3DBlob* compile(const char* source, const char* target) {
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  D3DCompile(source, strlen(source), nullptr, nullptr, nullptr, "main", target, 0, 0, &code, &errors);
  if (errors) errors->Release();
  return code;
}

bool makeBare(StandInEngine& e, BareWindow& b, ID3D11Texture2D* texture, int width, int height) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BenchBareFrame";
  RegisterClassW(&wc);
  RECT r = {0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  b.top = CreateWindowExW(0, wc.lpszClassName, L"bare frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  b.child = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, b.top, nullptr,
                            wc.hInstance, nullptr);
  if (!b.top || !b.child) return false;
  b.width = width;
  b.height = height;
  bool made = false;
  engineOnRenderThread(e, [&] {
    // as the library's: two buffers, discarded
    b.swapChain = engineMakeSwapChain(e, b.child, UINT(width), UINT(height), 2);
    if (!b.swapChain) return;
    ID3D11Texture2D* back = nullptr;
    b.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back));
    if (back) e.device->CreateRenderTargetView(back, nullptr, &b.target);
    if (back) back->Release();
    ID3DBlob* vs = compile(kVS, "vs_5_0");
    ID3DBlob* ps = compile(kPS, "ps_5_0");
    if (vs) e.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &b.vs);
    if (ps) e.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &b.ps);
    if (vs) vs->Release();
    if (ps) ps->Release();
    D3D11_SAMPLER_DESC s = {};
    s.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    s.MaxLOD = D3D11_FLOAT32_MAX;
    e.device->CreateSamplerState(&s, &b.sampler);
    // the triangle winds counter-clockwise on the target: the default state
    // culls it, and the bare frame would present without drawing anything
    D3D11_RASTERIZER_DESC r = {};
    r.FillMode = D3D11_FILL_SOLID;
    r.CullMode = D3D11_CULL_NONE;
    e.device->CreateRasterizerState(&r, &b.raster);
    e.device->CreateShaderResourceView(texture, nullptr, &b.view);
    made = b.target && b.vs && b.ps && b.sampler && b.raster && b.view;
  });
  return made;
}

void bareFrame(StandInEngine& e, BareWindow& b) {
  ID3D11DeviceContext* c = e.context;
  const D3D11_VIEWPORT viewport = {0, 0, float(b.width), float(b.height), 0, 1};
  c->OMSetRenderTargets(1, &b.target, nullptr);
  c->RSSetViewports(1, &viewport);
  c->IASetInputLayout(nullptr);
  c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  c->VSSetShader(b.vs, nullptr, 0);
  c->PSSetShader(b.ps, nullptr, 0);
  c->PSSetShaderResources(0, 1, &b.view);
  c->PSSetSamplers(0, 1, &b.sampler);
  c->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  c->RSSetState(b.raster);
  c->Draw(3, 0);
  b.swapChain->Present(0, 0);
}

void releaseBare(StandInEngine& e, BareWindow& b) {
  engineOnRenderThread(e, [&] {
    e.context->OMSetRenderTargets(0, nullptr, nullptr);
    for (IUnknown* o : std::initializer_list<IUnknown*>{b.view, b.raster, b.sampler, b.ps, b.vs, b.target, b.swapChain})
      if (o) o->Release();
  });
  DestroyWindow(b.top);
}

// The label set as the host passes it.
struct HostLabels {
  std::wstring names;
  std::vector<float> x, y, angle, scale, pointX, pointY;
  std::vector<int> first, count;
};

HostLabels hostLabels(const TrackLabelSet& set, float dx) {
  HostLabels h;
  for (size_t i = 0; i < set.labels.size(); ++i) {
    const TrackLabel& l = set.labels[i];
    if (i) h.names += L'\n';
    for (const char* c = l.name; *c; ++c) h.names += wchar_t(static_cast<unsigned char>(*c));
    h.x.push_back(l.x + dx);
    h.y.push_back(l.y);
    h.angle.push_back(l.angle);
    h.scale.push_back(l.scale);
    h.first.push_back(l.firstPoint);
    h.count.push_back(l.pointCount);
  }
  for (float px : set.pointX) h.pointX.push_back(px + dx);
  h.pointY = set.pointY;
  return h;
}

using SetLabels = void (*)(int, const wchar_t*, const float*, const float*, const float*, const float*,
                           const int*, const int*, const float*, const float*, int);

struct Case {
  int labels;
  bool hide;
  bool moving;
  bool leaderLines = true;
};

using SetStyle = void (*)(int, float, float, float, bool, bool, bool, bool, float, float, bool, bool, bool, bool,
                          float, float, bool, float);

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    printf("usage: bench_frame DLL\n");
    return 2;
  }
  StandInEngine& e = standInEngine();
  if (!engineStart(e) || !engineLoadDll(e, argv[1])) {
    wprintf(L"cannot load %ls\n", argv[1]);
    return 1;
  }
  enginePluginLoad(e);
  auto setLabels = engineExport<SetLabels>(e, "KXPOPOUT_SetTrackLabels");
  auto setHide = engineExport<void (*)(int, bool)>(e, "KXPOPOUT_SetTrackLabelHideOverlaps");
  auto getSize = engineExport<void (*)(int, int*, int*)>(e, "KXPOPOUT_GetWindowSize");
  auto setStyle = engineExport<SetStyle>(e, "KXPOPOUT_SetTrackLabelStyle");
  const int id = hostCreateWindow(e, L"bench frame", 800, 600);
  int width = 0, height = 0;
  if (getSize) getSize(id, &width, &height);
  if (!id || !setLabels || width <= 0 || height <= 0) {
    printf("no window\n");
    return 1;
  }
  // a map-like picture: land with a grid
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * width + x] = (x % 64 == 0 || y % 64 == 0) ? 0xFF607060u : 0xFF3C5A46u + ((x ^ y) & 7);
  ID3D11Texture2D* texture = engineMakeTexture(e, UINT(width), UINT(height), DXGI_FORMAT_R8G8B8A8_UNORM, pixels);
  BareWindow bare;
  if (!texture || !makeBare(e, bare, texture, width, height)) {
    printf("no bare window\n");
    return 1;
  }
  printf("window %dx%d, %d frames a batch, %d rounds\n", width, height, kBatch, kRounds);

  std::vector<Case> cases = {{0, false, false},        {300, false, false}, {300, false, true},
                             {300, false, false, false}, {2000, false, false}};
  if (setHide) {
    cases.push_back({300, true, false});
    cases.push_back({2000, true, false});
  }
  for (const Case& c : cases) {
    const TrackLabelSet set = makeLabelSet(LabelSetShape::Network, c.labels, float(width), float(height), 1300u);
    int frame = 0;
    auto send = [&] {
      const HostLabels h = hostLabels(set, c.moving ? float(frame % 2) / float(width) : 0.0f);
      setLabels(id, h.names.c_str(), h.x.data(), h.y.data(), h.pointX.data(), h.pointY.data(), h.first.data(),
                h.count.data(), h.angle.data(), h.scale.data(), c.labels);
    };
    send();
    if (setHide) setHide(id, c.hide);
    // the style's defaults, leader lines as the case has them
    if (setStyle)
      setStyle(id, 14, 1.5f, 3000, c.leaderLines, true, false, true, 150, 200, true, true, true, true, 200, 8000,
               false, 8);
    auto popoutFrames = [&](int n) {
      for (int i = 0; i < n; ++i, ++frame) {
        if (c.moving) send();
        hostSetFrameTexture(e, id, texture, 0, 0, 1, 1);
        engineRenderEvent(e, id);
      }
    };
    auto bareFrames = [&](int n) {
      for (int i = 0; i < n; ++i) engineOnRenderThread(e, [&] { bareFrame(e, bare); });
    };
    popoutFrames(kBatch);  // the layout, the fonts, the buffers: made once
    bareFrames(kBatch);
    std::vector<double> popCpu, bareCpu, popWall, bareWall;
    for (int r = 0; r < kRounds; ++r) {
      for (int half = 0; half < 2; ++half) {
        const bool popout = (half == 0) == (r % 2 == 0);
        const double cpu = processCpuMs(), wall = wallMs();
        if (popout) {
          popoutFrames(kBatch);
        } else {
          bareFrames(kBatch);
        }
        (popout ? popCpu : bareCpu).push_back((processCpuMs() - cpu) / kBatch);
        (popout ? popWall : bareWall).push_back((wallMs() - wall) / kBatch);
      }
    }
    const double pc = median(popCpu), bc = median(bareCpu), pw = median(popWall), bw = median(bareWall);
    printf("frame labels=%d hide=%d sent=%s%s popout_cpu_ms=%.2f bare_cpu_ms=%.2f ratio=%.2f popout_wall_ms=%.2f "
           "bare_wall_ms=%.2f wall_ratio=%.2f\n",
           c.labels, c.hide ? 1 : 0, c.moving ? "moving" : "once", c.leaderLines ? "" : " lines=off", pc, bc, bc > 0 ? pc / bc : 0.0, pw, bw,
           bw > 0 ? pw / bw : 0.0);
    fflush(stdout);
  }
  releaseBare(e, bare);
  hostDestroyWindow(e, id);
  texture->Release();
  enginePluginUnload(e);
  engineFreeDll(e);
  engineStop(e);
  return 0;
}
