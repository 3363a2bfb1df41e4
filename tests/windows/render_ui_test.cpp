// The shared UI: which font file becomes the base font, the merged
// toolbar symbols, and no settings file. Font files come from Debian's
// fonts-dejavu-core, put where the library looks for them under the names it
// expects, and removed again.
#include <string>

#include "imgui.h"
#include "render/ui_shared.h"
#include "support/dll_host.h"
#include "windows/render_fixture.h"

namespace {

const wchar_t* kDejaVuMono = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSansMono.ttf";
const wchar_t* kDejaVuSans = L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
const wchar_t* kConsola = L"C:\\Windows\\Fonts\\consola.ttf";
const wchar_t* kLucon = L"C:\\Windows\\Fonts\\lucon.ttf";
const wchar_t* kSeguisym = L"C:\\Windows\\Fonts\\seguisym.ttf";

std::wstring proggyPath() { return engineProgramDir() + L"ProggyClean.ttf"; }

long long fileSize(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class UiContextTest : public RenderTest {
 protected:
  DllHost dll;  // so the library file (and the folder beside it) is known by name
  void SetUp() override {
    RenderTest::SetUp();
    CreateDirectoryW(L"C:\\Windows\\Fonts", nullptr);
    ASSERT_TRUE(dll.load());
  }
  void TearDown() override {
    for (const std::wstring& f : {proggyPath(), std::wstring(kConsola), std::wstring(kLucon),
                                  std::wstring(kSeguisym)})
      DeleteFileW(f.c_str());
    RenderTest::TearDown();
    dll.unload();
  }
  void place(const wchar_t* from, const std::wstring& to) {
    ASSERT_TRUE(CopyFileW(from, to.c_str(), FALSE));
  }
};

struct FontCase {
  const char* name;
  bool proggy, consola, lucon, symbols;
  const char* baseName;  // file name the atlas gives the base font; "" for the built-in
};

TEST_F(UiContextTest, BaseFontOrderAndMergedSymbols) {
  const FontCase cases[] = {
      {"ProggyClean beside the library", true, true, true, true, "ProggyClean.ttf"},
      {"consola", false, true, true, true, "consola.ttf"},
      {"lucon", false, false, true, true, "lucon.ttf"},
      {"built-in", false, false, false, true, ""},
      {"no symbol font", false, true, false, false, "consola.ttf"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    // distinct files, so the size tells which one was read
    if (c.proggy) place(kDejaVuSans, proggyPath());
    if (c.consola) place(kDejaVuMono, kConsola);
    if (c.lucon) place(kDejaVuSans, kLucon);
    if (c.symbols) place(kDejaVuSans, kSeguisym);

    initDeviceResources(engine.device);
    ASSERT_TRUE(uiReady.load());
    const UiOwnerCurrent owner;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // one font from a file, and its outlined glyphs for the labels
    ASSERT_EQ(atlas->Fonts.Size, 2);
    ImFont* base = atlas->Fonts[0];
    EXPECT_EQ(uiOutlinedFont(base), atlas->Fonts[1]);
    EXPECT_EQ(atlas->Fonts[1]->ConfigDataCount, 0);
    ASSERT_GE(base->ConfigDataCount, 1);
    const ImFontConfig& cfg = base->ConfigData[0];
    EXPECT_EQ(cfg.SizePixels, 13.0f);
    const std::string name = cfg.Name;
    if (c.baseName[0]) {
      EXPECT_EQ(name.rfind(c.baseName, 0), 0u) << name;
      const wchar_t* file = c.proggy ? kDejaVuSans : (c.consola ? kDejaVuMono : kDejaVuSans);
      EXPECT_EQ(cfg.FontDataSize, fileSize(file));
    } else {
      EXPECT_EQ(cfg.OversampleH, 1) << "expected the library's embedded font";
    }
    for (ImWchar symbol : {ImWchar(0x2699), ImWchar(0x25CE)}) {
      const ImFontGlyph* g = base->FindGlyphNoFallback(symbol);
      if (c.symbols) {
        ASSERT_NE(g, nullptr) << std::hex << symbol;
        EXPECT_GE(g->AdvanceX, 13.0f);
      } else {
        EXPECT_EQ(g, nullptr);
      }
    }
    EXPECT_EQ(base->ConfigDataCount, c.symbols ? 2 : 1);
    releaseDeviceResources();
    for (const std::wstring& f : {proggyPath(), std::wstring(kConsola), std::wstring(kLucon),
                                  std::wstring(kSeguisym)})
      DeleteFileW(f.c_str());
  }
}

TEST_F(UiContextTest, InputSettingsStyleAndNoSettingsFile) {
  DeleteFileW(L"imgui.ini");
  initDeviceResources(engine.device);
  ASSERT_TRUE(uiReady.load());
  const UiOwnerCurrent owner;
  ImGuiIO& io = ImGui::GetIO();
  EXPECT_EQ(io.IniFilename, nullptr);
  EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange);
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_EQ(style.WindowRounding, 0.0f);
  EXPECT_EQ(style.WindowBorderSize, 0.0f);
  EXPECT_EQ(style.WindowMinSize.x, 4.0f);
  EXPECT_EQ(style.FrameRounding, 3.0f);
  EXPECT_EQ(style.ScrollbarRounding, 3.0f);
  EXPECT_EQ(style.GrabRounding, 3.0f);

  // a frame with a window in it, then teardown: the UI library would save now
  TestWindow w;
  w.create(64, 48);
  ID3D11Texture2D* t = engineMakeTexture(engine, 2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 4});
  w.record->frameTexture = t;
  ASSERT_TRUE(engineRenderEvent(engine, w.id));
  releaseDeviceResources();
  EXPECT_EQ(GetFileAttributesW(L"imgui.ini"), INVALID_FILE_ATTRIBUTES);
  w.destroy();
  t->Release();
}

}  // namespace
