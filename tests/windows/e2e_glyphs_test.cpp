// Names in every script through the built DLL under Wine, as a player sees
// them: the status line, the location list in the "Jump to Location" menu,
// the loco list in the "Follow" menu and the track labels draw Cyrillic, Greek, Latin Extended-A, Han, kana and
// Hangul with their own glyphs. A capture differs from the same texts with
// those characters replaced by "?", and each character's pixels match the
// glyph of the font its script chose (from Wine's font list, the Linux
// system's fonts) rasterised on its own. Test main thread.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imgui.h"
#include "render/glyph_atlas.h"
#include "render/system_fonts.h"
#include "windows/glyph_match.h"
#include "windows/views_fixture.h"

namespace {

struct Script {
  const char* name;
  wchar_t ch;
};
const Script kScripts[] = {{"Cyrillic", L'\x0416'}, {"Greek", L'\x03A9'}, {"Latin Extended-A", L'\x0141'},
                           {"Han", L'\x5317'},      {"kana", L'\x304B'},  {"Hangul", L'\xD55C'},
                           {"symbol", L'\x2192'}};

class PopoutGlyphs : public ViewsFixture {
 protected:
  template <class F>
  F exportOf(const char* name) {
    return engineExport<F>(engine, name);
  }
  void hover(const Popout& p, int x, int y) {
    send(p, WM_MOUSEMOVE, 0, x, y);
    for (int i = 0; i < 4; ++i) draw(p);
  }
  void click(const Popout& p, int x, int y) {
    hover(p, x, y);
    send(p, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    draw(p);
    send(p, WM_LBUTTONUP, 0, x, y);
    draw(p);
  }
  // The texts with every script's character, or with "?" in its place.
  void sendTexts(const Popout& p, bool real) {
    std::wstring status = L"Status", list, names;
    for (const Script& s : kScripts) {
      const wchar_t c = real ? s.ch : L'?';
      status += std::wstring(L" ") + c;
      list += std::wstring(list.empty() ? L"" : L"\n") + L"Stop " + c;
      names += std::wstring(names.empty() ? L"" : L"\n") + c;
    }
    hostSetStatusText(engine, p.id, status.c_str());
    hostSetLocationList(engine, p.id, list.c_str());
    hostSetLocoList(engine, p.id, list.c_str());
    // one label per character along the map's top third, 13 px as the base font
    const int n = int(sizeof kScripts / sizeof kScripts[0]);
    std::vector<float> x(n), y(n, 0.75f), zero(n, 0.0f), one(n, 1.0f);
    std::vector<int> first(n, 0), count(n, 0);
    for (int i = 0; i < n; ++i) x[i] = (i + 0.5f) / n;
    exportOf<decltype(&KXPOPOUT_SetTrackLabels)>("KXPOPOUT_SetTrackLabels")(
        p.id, reinterpret_cast<const KXP_Char16*>(names.c_str()), x.data(), y.data(), nullptr, nullptr,
        first.data(), count.data(), zero.data(), one.data(), n);
    exportOf<decltype(&KXPOPOUT_SetTrackLabelStyle)>("KXPOPOUT_SetTrackLabelStyle")(
        p.id, 13.0f, 1.5f, 3000.0f, false, false, false, true, 150.0f, 200.0f, true, true, true, true, 200.0f,
        8000.0f, false, 8.0f);
  }
  void terravue(const Popout& p, bool installed) {
    exportOf<decltype(&KXPOPOUT_SetTerravueInstalled)>("KXPOPOUT_SetTerravueInstalled")(p.id, installed);
  }
  // The settings popup opened afresh, and its first row's top; -1 when it
  // did not open.
  int openPopup(const Popout& p, std::vector<uint32_t>& popup) {
    click(p, 5, 5);
    click(p, p.w - 6 - 11, p.h - 11);
    for (int i = 0; i < 3; ++i) draw(p);
    popup = capture(p);
    for (int y = 0; y < p.h && !popup.empty(); ++y)
      if (closeRgb(popup[size_t(y) * p.w + p.w - 40], kPopupBg, 6.0f)) return y;
    return -1;
  }
  // The picture with the settings popup's "Jump to Location" menu open.
  std::vector<uint32_t> withJumpMenu(const Popout& p) {
    terravue(p, false);
    std::vector<uint32_t> popup;
    const int top = openPopup(p, popup);
    if (top < 0) return {};
    for (int dx = 0; dx < 3; ++dx) hover(p, p.w - 40 - dx, top + 70 + 17);  // the row after "Icons"
    return capture(p);
  }
  // The picture with the loco list open: the "Terravue" menu (in the jump
  // menu's place once Terravue is there) and its "Follow" menu.
  std::vector<uint32_t> withFollowMenu(const Popout& p) {
    terravue(p, true);
    std::vector<uint32_t> popup;
    const int top = openPopup(p, popup);
    if (top < 0) return {};
    for (int dx = 0; dx < 3; ++dx) hover(p, p.w - 40 - dx, top + 70 + 17);
    const std::vector<uint32_t> menu = capture(p);
    if (menu.size() != popup.size()) return {};
    // the "Terravue" menu: the popup background the popup alone lacks
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1, opened = 0;
    for (size_t i = 0; i < menu.size(); ++i)
      if (closeRgb(menu[i], kPopupBg, 6.0f) && !closeRgb(popup[i], kPopupBg, 6.0f)) {
        const int x = int(i % p.w), y = int(i / p.w);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++opened;
      }
    if (opened < 1000) return {};
    // "Follow" after its first row and a separator: the row whose hover opens
    // a third window of popup background
    for (int y = y0 + 20; y < std::min(y1, y0 + 60); y += 3) {
      for (int dx = 0; dx < 3; ++dx) hover(p, (x0 + x1) / 2 - dx, y);
      std::vector<uint32_t> list = capture(p);
      if (list.size() != menu.size()) return {};
      int more = 0;
      for (size_t i = 0; i < list.size(); ++i)
        more += closeRgb(list[i], kPopupBg, 6.0f) && !closeRgb(menu[i], kPopupBg, 6.0f) &&
                !closeRgb(popup[i], kPopupBg, 6.0f);
      if (more > 1000) return list;
    }
    return {};
  }
};

TEST_F(PopoutGlyphs, EveryScriptDrawsWithItsOwnGlyphsInTheStatusLineTheListsAndTheLabels) {
  Popout p = open(L"names in every script", 700, 420);
  ASSERT_NE(p.content, nullptr);
  // the font each script's character comes from, as the library chooses it
  FontRecipe recipe;
  recipe.catalog = &systemFontCatalog();
  FontFaces faces;
  std::vector<std::vector<Coverage>> glyphs;  // at each third of a pixel
  for (const Script& s : kScripts) {
    const std::string family = chooseFontFamily(s.ch, recipe, faces, false);
    ASSERT_FALSE(family.empty()) << s.name << ": no font in Wine's list has it";
    glyphs.emplace_back();
    for (float shift : {0.0f, 1 / 3.0f, 2 / 3.0f}) glyphs.back().push_back(fontAlone(faces.loaded[family], s.ch, shift));
    ASSERT_GT(glyphs.back()[0].inked(), 4) << s.name << " from " << family;
  }
  auto match = [&](const std::vector<uint32_t>& pic, int x0, int y0, int x1, int y1, Rgb bg, size_t i) {
    float best = 1e9f;
    for (const Coverage& g : glyphs[i]) best = std::min(best, bestMatch(pic, p.w, x0, y0, x1, y1, bg, g));
    return best;
  };

  sendTexts(p, false);
  const std::vector<uint32_t> question = withJumpMenu(p), questionLocos = withFollowMenu(p);
  sendTexts(p, true);
  for (int i = 0; i < 20; ++i) draw(p);  // the atlas with the new glyphs comes in within a few frames
  const std::vector<uint32_t> real = withJumpMenu(p), realLocos = withFollowMenu(p);
  ASSERT_EQ(real.size(), size_t(p.w) * p.h);
  ASSERT_EQ(question.size(), real.size());
  ASSERT_EQ(realLocos.size(), real.size()) << "the loco list opened";
  ASSERT_EQ(questionLocos.size(), real.size()) << "the loco list opened";

  const int strip = p.h - 22;
  int statusDiffers = 0;
  for (int y = strip; y < p.h; ++y)
    for (int x = 0; x < p.w / 2; ++x) statusDiffers += !closeRgb(real[size_t(y) * p.w + x], rgbOf(question[size_t(y) * p.w + x]), 3.0f);
  EXPECT_GT(statusDiffers, 40) << "the status line differs from the one with \"?\"";

  const Rgb onMap = {-1, -1, -1};
  for (size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(kScripts[i].name);
    struct Where {
      const char* what;
      const std::vector<uint32_t>&with, &without;
      int x0, y0, x1, y1;
      Rgb bg;
    } places[] = {
        {"status line, white over the toolbar", real, question, 0, strip, p.w / 2, p.h, kWindowBg},
        {"location list, white over the popup", real, question, 0, 0, p.w, p.h, kPopupBg},
        {"loco list, white over the popup", realLocos, questionLocos, 0, 0, p.w, p.h, kPopupBg},
        {"label, white over its outline", real, question, 0, 0, p.w, p.h / 2, onMap},
    };
    for (const Where& w : places) {
      const float withGlyph = match(w.with, w.x0, w.y0, w.x1, w.y1, w.bg, i);
      const float withQuestion = match(w.without, w.x0, w.y0, w.x1, w.y1, w.bg, i);
      EXPECT_LT(withGlyph, w.bg.r < 0 ? 0.08f : 0.06f) << w.what;
      EXPECT_GT(withQuestion, withGlyph * 2) << w.what << ": the \"?\" text matches as well";
    }
  }
}

}  // namespace
