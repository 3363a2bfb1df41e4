// The engine's pipeline state around a steady pop-out frame and an overlay
// frame, with the plug-in linked in: the engine binds something in every
// slot kind at several slots, at every shader stage Wine compiles, and after
// each frame every binding, every number that goes with one and every
// reference count is as before. The engine's geometry and tessellation
// shaders would swallow the blit's triangle: the window still shows the
// texture.
#include <d3dcompiler.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vantor_native.h"
#include "windows/render_fixture.h"

namespace {

// bind() fills constant buffers and resources at slots 0, 1 and 3, samplers at 1 and 2, and the
// unordered access view at 1, so four slots cover all of them and some empty ones too. A binding
// added at slot 4 or above would go uncompared unless this grows.
constexpr UINT kSlots = 4;  // slots looked at per stage and kind

// Compiles one shader; null when Wine's compiler does not take this stage.
ID3DBlob* compileStage(const char* text, const char* target) {
  // The caller owns the returned blob and must release it.
  ID3DBlob* code = nullptr;
  ID3DBlob* errors = nullptr;
  // The target string also serves as the source name, so compiler messages name the stage.
  if (FAILED(D3DCompile(text, strlen(text), target, nullptr, nullptr, "main", target, 0, 0, &code,
                        &errors)))
    code = nullptr;
  // The compiler can hand back messages on success as well, as warnings, so this release does not
  // depend on the result.
  if (errors) errors->Release();
  return code;
}

// Compiled twice in create(): once for the vertex shader and the input layout's signature, once
// for the stream-output geometry shader. Its float4 POSITION input has to go on matching the
// layout element there.
const char kVs[] = "float4 main(float4 p : POSITION) : SV_Position { return p; }";
const char kPs[] = "float4 main() : SV_Target { return float4(1, 0, 1, 1); }";
const char kCs[] = "[numthreads(1, 1, 1)] void main() {}";

// Everything the engine binds; each object is also in `all` for its counts.
struct EngineBindings {
  // Holds the one reference each object was created with; keep() adds none. An object listed twice
  // would be released twice by release().
  std::vector<IUnknown*> all;
  ID3D11RenderTargetView* rtv[3] = {};
  ID3D11DepthStencilView* dsv = nullptr;
  ID3D11VertexShader* vs = nullptr;
  // create() makes neither a hull nor a domain shader, so both pointers stay null and bind() sets
  // those stages to no shader, while still filling their buffer, resource and sampler slots.
  ID3D11HullShader* hs = nullptr;
  ID3D11DomainShader* ds = nullptr;
  ID3D11GeometryShader* gs = nullptr;
  ID3D11PixelShader* ps = nullptr;
  ID3D11ComputeShader* cs = nullptr;
  ID3D11InputLayout* layout = nullptr;
  ID3D11Buffer* cb[2] = {};
  ID3D11Buffer* vb[2] = {};
  ID3D11Buffer* ib = nullptr;
  ID3D11ShaderResourceView* srv[2] = {};
  ID3D11SamplerState* sampler[2] = {};
  ID3D11UnorderedAccessView* uav = nullptr;
  ID3D11BlendState* blend = nullptr;
  ID3D11RasterizerState* raster = nullptr;
  ID3D11DepthStencilState* depth = nullptr;
  // Printed by the test, so the log tells which stages took part.
  std::string stagesCompiled;

  template <class T>
  T* keep(T* object) {
    // Null is left out because release() calls through each entry without checking it.
    if (object) all.push_back(object);
    return object;
  }
  // Each call makes a fresh texture, so no two views share one. The texture and the view made on
  // it are both listed, each with its own reference to give back.
  ID3D11Texture2D* texture(StandInEngine& e, DXGI_FORMAT format, UINT bind, UINT size = 64) {
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = d.Height = size;
    d.MipLevels = d.ArraySize = 1;
    d.Format = format;
    d.SampleDesc.Count = 1;
    d.BindFlags = bind;
    ID3D11Texture2D* t = nullptr;
    e.device->CreateTexture2D(&d, nullptr, &t);
    return keep(t);
  }
  ID3D11Buffer* buffer(StandInEngine& e, UINT bind, UINT bytes) {
    D3D11_BUFFER_DESC d = {};
    d.ByteWidth = bytes;
    d.BindFlags = bind;
    ID3D11Buffer* b = nullptr;
    e.device->CreateBuffer(&d, nullptr, &b);
    return keep(b);
  }

  // Needs only the device, unlike bind() and release(), which take the context. Run it once per
  // object: a second run would overwrite the pointers while `all` still lists the first set.
  void create(StandInEngine& e) {
    ID3D11Device* d = e.device;
    for (auto*& view : rtv) {
      d->CreateRenderTargetView(texture(e, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET), nullptr, &view);
      keep(view);
    }
    // Uses the same default size of 64 as the render targets, since Direct3D 11 wants colour and
    // depth views that are bound together to match in size.
    d->CreateDepthStencilView(texture(e, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D11_BIND_DEPTH_STENCIL), nullptr, &dsv);
    keep(dsv);
    for (auto*& view : srv) {
      d->CreateShaderResourceView(texture(e, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 4), nullptr, &view);
      keep(view);
    }
    d->CreateUnorderedAccessView(texture(e, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_UNORDERED_ACCESS, 4), nullptr, &uav);
    keep(uav);
    // Constant buffer sizes must be multiples of 16 bytes; 64 is four such registers.
    for (auto*& b : cb) b = buffer(e, D3D11_BIND_CONSTANT_BUFFER, 64);
    for (auto*& b : vb) b = buffer(e, D3D11_BIND_VERTEX_BUFFER, 256);
    ib = buffer(e, D3D11_BIND_INDEX_BUFFER, 64);

    // The blob has to outlive the shader's creation: CreateInputLayout checks the element against
    // the input signature in the same bytecode.
    ID3DBlob* code = compileStage(kVs, "vs_5_0");
    if (code) {
      d->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &vs);
      const D3D11_INPUT_ELEMENT_DESC element = {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                                D3D11_INPUT_PER_VERTEX_DATA, 0};
      d->CreateInputLayout(&element, 1, code->GetBufferPointer(), code->GetBufferSize(), &layout);
      code->Release();
      stagesCompiled += "vs ";
    }
    keep(vs);
    keep(layout);
// Declares the blob inside the condition, so a stage that does not compile is skipped and its
// pointer stays null. The target is added to the list only if the object was created as well, for
// example "ps_5_0 ".
#define VN_STAGE(text, target, Create, out)                                         \
  if (ID3DBlob* blob = compileStage(text, target)) {                                \
    d->Create(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &out);      \
    blob->Release();                                                                \
    if (keep(out)) stagesCompiled += target + std::string(" ");                     \
  }
    VN_STAGE(kPs, "ps_5_0", CreatePixelShader, ps)
    VN_STAGE(kCs, "cs_5_0", CreateComputeShader, cs)
#undef VN_STAGE
    // Wine's compiler takes no geometry, hull or domain shader source. A
    // geometry shader made from the vertex shader for stream output, with no
    // stream rasterized, stands in: a draw through it leaves nothing on screen.
    if (ID3DBlob* blob = compileStage(kVs, "vs_5_0")) {
      // Four components of SV_Position from stream 0 go to output slot 0: four floats of 4 bytes,
      // which gives the stride of 16 below.
      const D3D11_SO_DECLARATION_ENTRY entry = {0, "SV_Position", 0, 0, 4, 0};
      const UINT stride = 16;
      d->CreateGeometryShaderWithStreamOutput(blob->GetBufferPointer(), blob->GetBufferSize(), &entry, 1,
                                              &stride, 1, D3D11_SO_NO_RASTERIZED_STREAM, nullptr, &gs);
      blob->Release();
      if (keep(gs)) stagesCompiled += "gs (stream output) ";
    }
    D3D11_SAMPLER_DESC sd = {};
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.MaxLOD = 1;
    d->CreateSamplerState(&sd, &sampler[0]);
    // Direct3D 11 returns the same object for identical state descriptions, so the two samplers
    // must differ in some field. Otherwise a swap of their slots would compare as equal.
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_MIRROR;
    d->CreateSamplerState(&sd, &sampler[1]);
    keep(sampler[0]);
    keep(sampler[1]);
    // With independent blending on, only target 0 blends; the others keep the zeroed setting,
    // blending off.
    D3D11_BLEND_DESC bd = {};
    bd.IndependentBlendEnable = TRUE;
    bd.RenderTarget[0].BlendEnable = TRUE;
    bd.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    bd.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    bd.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    bd.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    bd.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
    bd.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    // 0x7 is red 1, green 2 and blue 4, so alpha is not written on any target.
    for (auto& target : bd.RenderTarget) target.RenderTargetWriteMask = 0x7;
    d->CreateBlendState(&bd, &blend);
    // Each value set here differs from the Direct3D default of solid fill, back-face culling and
    // no scissor test, so drawing under the wrong state would look different.
    D3D11_RASTERIZER_DESC rd = {};
    rd.FillMode = D3D11_FILL_WIREFRAME;
    rd.CullMode = D3D11_CULL_FRONT;
    rd.ScissorEnable = TRUE;
    d->CreateRasterizerState(&rd, &raster);
    D3D11_DEPTH_STENCIL_DESC dd = {};
    dd.DepthEnable = TRUE;
    dd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    dd.DepthFunc = D3D11_COMPARISON_LESS;
    dd.StencilEnable = TRUE;
    dd.StencilReadMask = dd.StencilWriteMask = 0xFF;
    dd.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_COMPARISON_ALWAYS};
    dd.BackFace = dd.FrontFace;
    d->CreateDepthStencilState(&dd, &depth);
    keep(blend);
    keep(raster);
    keep(depth);
  }

  // Render thread: everything at slots other than (and besides) 0.
  void bind(ID3D11DeviceContext* c) {
    // Slots 3 to 7 become empty with this call, and describe() reads them as well.
    c->OMSetRenderTargets(3, rtv, dsv);
    // Every index gets its own numbers, so a lost or reordered entry shows. For i = 2 the viewport
    // is 2, 4, 32, 22 with depth 0.25 to 0.7, and the scissor is 2, 6, 42, 54. Depths must stay
    // within 0 to 1; the last range is 0.5 to 0.9.
    D3D11_VIEWPORT viewports[5];
    D3D11_RECT scissors[5];
    for (int i = 0; i < 5; ++i) {
      viewports[i] = {float(i), float(2 * i), float(30 + i), float(20 + i), 0.125f * i, 0.5f + 0.1f * i};
      scissors[i] = {i, 3 * i, 40 + i, 50 + 2 * i};
    }
    c->RSSetViewports(5, viewports);
    c->RSSetScissorRects(5, scissors);
    c->RSSetState(raster);
    const float factor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Mask and factors are chosen away from the defaults, all bits set and all ones, so a reset in
    // place of a restore is noticed. The same holds for the stencil reference 7 below.
    c->OMSetBlendState(blend, factor, 0x00FF00FFu);
    c->OMSetDepthStencilState(depth, 7);
    c->IASetInputLayout(layout);
    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ);
    const UINT strides[2] = {16, 32}, offsets[2] = {0, 48};
    c->IASetVertexBuffers(0, 2, vb, strides, offsets);
    // The offset is in bytes and must be a multiple of the index size: 6 bytes are three 16-bit
    // indices.
    c->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 6);
    c->VSSetShader(vs, nullptr, 0);
    c->HSSetShader(hs, nullptr, 0);
    c->DSSetShader(ds, nullptr, 0);
    c->GSSetShader(gs, nullptr, 0);
    c->PSSetShader(ps, nullptr, 0);
    c->CSSetShader(cs, nullptr, 0);
// Slot 2 is skipped for buffers and resources, and slot 0 for samplers, so a restore that closes
// gaps or shifts slots is seen. cb[0] and srv[1] each sit in two slots, which also checks the
// counts of objects bound more than once.
#define VN_BIND_STAGE(S)                       \
  c->S##SetConstantBuffers(0, 2, cb);          \
  c->S##SetConstantBuffers(3, 1, &cb[0]);      \
  c->S##SetShaderResources(0, 2, srv);         \
  c->S##SetShaderResources(3, 1, &srv[1]);     \
  c->S##SetSamplers(1, 2, sampler);
    VN_BIND_STAGE(VS)
    VN_BIND_STAGE(HS)
    VN_BIND_STAGE(DS)
    VN_BIND_STAGE(GS)
    VN_BIND_STAGE(PS)
    VN_BIND_STAGE(CS)
#undef VN_BIND_STAGE
    UINT counts[1] = {UINT(-1)};
    // A count of -1 keeps the view's current hidden counter. The view has a texture of its own,
    // because Direct3D 11 drops a shader resource binding when the same resource is bound for
    // writing.
    c->CSSetUnorderedAccessViews(1, 1, &uav, counts);
  }

  // Runs on the render thread, which uses the context. ClearState drops the context's references
  // first, then the creating ones go. The pointer fields are not reset, so bind() must not follow.
  void release(ID3D11DeviceContext* c) {
    c->ClearState();
    for (IUnknown* o : all) o->Release();
    all.clear();
  }
};

// Every binding of the context as text, one line per field, the references
// released again.
struct Fields {
  // Snapshots are compared by index, so describe() has to add its lines in a fixed order.
  std::vector<std::string> lines;
  void add(const std::string& name, const std::string& value) { lines.push_back(name + " = " + value); }
  // Takes over the reference that the context's Get call added. Without the release, the second
  // describe() would leave each bound object's count higher and the count comparison would fail.
  void add(const std::string& name, IUnknown* object) {
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void*>(object));
    add(name, std::string(text));
    if (object) object->Release();
  }
  // The parameter is a reference to an array of exactly kSlots entries, so an array of another
  // size does not compile.
  template <class T>
  void addAll(const std::string& name, T* const (&objects)[kSlots]) {
    for (UINT i = 0; i < kSlots; ++i) add(name + "[" + std::to_string(i) + "]", objects[i]);
  }
};

// Only reads the context, so calling it before and after a frame does not disturb what is
// compared.
Fields describe(ID3D11DeviceContext* c) {
  Fields f;
  // Eight is the Direct3D 11 limit, so a target left behind in a slot the engine never used is
  // found too.
  ID3D11RenderTargetView* rtv[8] = {};
  ID3D11DepthStencilView* dsv = nullptr;
  c->OMGetRenderTargets(8, rtv, &dsv);
  for (int i = 0; i < 8; ++i) f.add("OM render target " + std::to_string(i), rtv[i]);
  f.add("OM depth-stencil view", dsv);
  ID3D11BlendState* blend = nullptr;
  float factor[4] = {};
  UINT mask = 0;
  c->OMGetBlendState(&blend, factor, &mask);
  f.add("OM blend", blend);
  for (int i = 0; i < 4; ++i) f.add("OM blend factor " + std::to_string(i), std::to_string(factor[i]));
  f.add("OM sample mask", std::to_string(mask));
  ID3D11DepthStencilState* depth = nullptr;
  UINT ref = 0;
  c->OMGetDepthStencilState(&depth, &ref);
  f.add("OM depth-stencil", depth);
  f.add("OM stencil ref", std::to_string(ref));

  // Goes in as the array's capacity and comes back as the number bound, five after bind().
  UINT count = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
  D3D11_VIEWPORT viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
  c->RSGetViewports(&count, viewports);
  f.add("RS viewports", std::to_string(count));
  for (UINT i = 0; i < count; ++i) {
    const D3D11_VIEWPORT& v = viewports[i];
    char text[128];
    // Viewport 1 from bind() reads "1 2 31 21 0.125 0.6".
    snprintf(text, sizeof text, "%g %g %g %g %g %g", v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth);
    f.add("RS viewport " + std::to_string(i), text);
  }
  // Must be set again: the viewport call left its own count here, and with 5 as capacity a sixth
  // scissor rectangle would go unseen.
  count = D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE;
  D3D11_RECT scissors[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
  c->RSGetScissorRects(&count, scissors);
  f.add("RS scissors", std::to_string(count));
  for (UINT i = 0; i < count; ++i) {
    const D3D11_RECT& r = scissors[i];
    f.add("RS scissor " + std::to_string(i), std::to_string(r.left) + " " + std::to_string(r.top) +
                                                 " " + std::to_string(r.right) + " " + std::to_string(r.bottom));
  }
  ID3D11RasterizerState* raster = nullptr;
  c->RSGetState(&raster);
  f.add("RS state", raster);

  ID3D11InputLayout* layout = nullptr;
  c->IAGetInputLayout(&layout);
  f.add("IA layout", layout);
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  c->IAGetPrimitiveTopology(&topology);
  f.add("IA topology", std::to_string(topology));
  ID3D11Buffer* vb[kSlots] = {};
  UINT strides[kSlots] = {}, offsets[kSlots] = {};
  c->IAGetVertexBuffers(0, kSlots, vb, strides, offsets);
  f.addAll("IA vertex buffer", vb);
  for (UINT i = 0; i < kSlots; ++i)
    f.add("IA stride and offset " + std::to_string(i), std::to_string(strides[i]) + " " + std::to_string(offsets[i]));
  ID3D11Buffer* ib = nullptr;
  DXGI_FORMAT ibFormat = DXGI_FORMAT_UNKNOWN;
  UINT ibOffset = 0;
  c->IAGetIndexBuffer(&ib, &ibFormat, &ibOffset);
  f.add("IA index buffer", ib);
  f.add("IA index format and offset", std::to_string(ibFormat) + " " + std::to_string(ibOffset));

// The braces give every stage its own locals, so the same names can recur. Stages without a shader
// are read too, since their slots hold bindings all the same.
#define VN_DESCRIBE_STAGE(S, Shader)                              \
  {                                                               \
    Shader* shader = nullptr;                                     \
    c->S##GetShader(&shader, nullptr, nullptr);                   \
    f.add(#S " shader", shader);                                  \
    ID3D11Buffer* buffers[kSlots] = {};                           \
    c->S##GetConstantBuffers(0, kSlots, buffers);                 \
    f.addAll(#S " constant buffer", buffers);                     \
    ID3D11ShaderResourceView* views[kSlots] = {};                 \
    c->S##GetShaderResources(0, kSlots, views);                   \
    f.addAll(#S " resource", views);                              \
    ID3D11SamplerState* samplers[kSlots] = {};                    \
    c->S##GetSamplers(0, kSlots, samplers);                       \
    f.addAll(#S " sampler", samplers);                            \
  }
  VN_DESCRIBE_STAGE(VS, ID3D11VertexShader)
  VN_DESCRIBE_STAGE(HS, ID3D11HullShader)
  VN_DESCRIBE_STAGE(DS, ID3D11DomainShader)
  VN_DESCRIBE_STAGE(GS, ID3D11GeometryShader)
  VN_DESCRIBE_STAGE(PS, ID3D11PixelShader)
  VN_DESCRIBE_STAGE(CS, ID3D11ComputeShader)
#undef VN_DESCRIBE_STAGE
  ID3D11UnorderedAccessView* uavs[kSlots] = {};
  c->CSGetUnorderedAccessViews(0, kSlots, uavs);
  f.addAll("CS unordered access", uavs);
  return f;
}

class EngineStateTest : public RenderTest {
 protected:
  TestWindow window;
  ID3D11Texture2D* texture = nullptr;
  EngineBindings s;

  // A failed assertion here ends the set-up early, but TearDown still runs, so everything there
  // has to cope with a missing texture and an empty binding list.
  void SetUp() override {
    RenderTest::SetUp();
    initDeviceResources(engine.device);
    ASSERT_TRUE(uiReady.load());
    texture = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM,
                                std::vector<uint32_t>(16, rgba(40, 190, 70)));
    ASSERT_NE(texture, nullptr);
    s.create(engine);
  }
  void TearDown() override {
    // The overlay is switched off and lets go of the map texture before the test releases that
    // texture further down. The base class goes last, because the steps before it still use the
    // engine.
    KXPOPOUT_SetOverlayVisible(0);
    KXPOPOUT_SetOverlayMapTexture(nullptr, 0, 0, 1, 1);
    KXPOPOUT_SetOverlayInput(0, 0, -1, -1, 0, 0, 0);
    engineOnRenderThread(engine, [&] { s.release(engine.context); });
    window.destroy();
    if (texture) texture->Release();
    RenderTest::TearDown();
  }
};

TEST_F(EngineStateTest, EveryBindingAndReferenceCountSurvivesAFrame) {
  constexpr int W = 236, H = 172;
  window.create(W, H);
  window.record->frameTexture = texture;
  frame(window);  // makes the swap chain: the one frame that may unbind the targets
  KXPOPOUT_SetOverlayMapTexture(texture, 0, 0, 1, 1);
  KXPOPOUT_SetOverlayInput(64, 64, -1, -1, 0, 0, 0);
  KXPOPOUT_SetOverlayVisible(1);
  printf("engine stages bound: %s\n", s.stagesCompiled.c_str());
  // Without these checks the comparison could pass with null shaders bound. The geometry shader is
  // optional and shows only in the printed list.
  ASSERT_NE(s.vs, nullptr);
  ASSERT_NE(s.ps, nullptr);
  ASSERT_NE(s.cs, nullptr);

  struct Case {
    const char* name;
    int eventId;
  } cases[] = {{"steady pop-out frame", window.id}, {"overlay frame", KXP_OVERLAY_EVENT_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fields before, after;
    std::vector<ULONG> countsBefore, countsAfter;
    auto fn = engine.renderEventFunc;
    // Binding, both snapshots and the event run in a single render-thread call, with nothing of
    // the test's own in between. bind() is repeated for each case, so the overlay frame starts
    // from the same state as the pop-out frame.
    ASSERT_TRUE(engineOnRenderThread(engine, [&] {
      s.bind(engine.context);
      before = describe(engine.context);
      countsBefore = refCounts(s.all);
      fn(c.eventId);
      after = describe(engine.context);
      countsAfter = refCounts(s.all);
    }));
    // The line count changes with the number of viewports or scissors. Stopping here keeps the
    // loop below from indexing past the shorter list.
    ASSERT_EQ(before.lines.size(), after.lines.size());
    // Counts every difference but prints only the first 12: with 15 changed lines there are 12
    // messages, and the check after the loop reports 15.
    int differing = 0;
    for (size_t i = 0; i < before.lines.size(); ++i)
      if (before.lines[i] != after.lines[i] && ++differing <= 12)
        ADD_FAILURE() << "before: " << before.lines[i] << "\nafter:  " << after.lines[i];
    EXPECT_EQ(differing, 0);
    // Compares element by element in the order of `all`, so a reference leaked on one object is
    // not hidden by one lost on another.
    EXPECT_EQ(countsAfter, countsBefore);
  }

  // The blit runs with the engine's geometry shader bound on entry: the
  // window shows a texture it had not shown before all the same.
  const uint32_t fresh = rgba(200, 60, 170);
  ID3D11Texture2D* second = engineMakeTexture(engine, 4, 4, DXGI_FORMAT_R8G8B8A8_UNORM,
                                              std::vector<uint32_t>(16, fresh));
  ASSERT_NE(second, nullptr);
  window.record->frameTexture = second;
  const std::vector<uint32_t> shot = presentAndCapture(W, H, [&] {
    ASSERT_TRUE(engineOnRenderThread(engine, [&] {
      s.bind(engine.context);
      RenderEventFunc(window.id);
    }));
  });
  // Done before the size assertion, which would leave the test early, and before the release, so
  // the record no longer names the second texture when the test gives up its reference.
  window.record->frameTexture = texture;
  second->Release();
  ASSERT_EQ(shot.size(), size_t(W) * H) << "no capture of an offscreen X window of " << W << "x" << H;
  // A point a quarter in from the left and top, away from the edges: x 59, y 43, index 43 * 236 +
  // 59 = 10207.
  const uint32_t got = shot[size_t(H / 4) * W + W / 4];
  // Shifts 0, 8 and 16 pick the three low bytes; the top byte is not compared. Each may be off by
  // up to 8.
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(int((got >> shift) & 0xFF), int((fresh >> shift) & 0xFF), 8) << std::hex << got;
}

}  // namespace
