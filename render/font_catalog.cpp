// Script preference lists and the look-up of a font's characters (its cmap,
// through the TrueType reader the UI library ships, in a copy of its own).
// Any thread: no state.
#include "render/font_catalog.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// a malformed font is a font without glyphs here, never an abort
#define STBTT_assert(x) ((void)0)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include "imstb_truetype.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

FontScript fontScriptOf(uint32_t cp) {
  if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) ||
      (cp >= 0xAC00 && cp <= 0xD7FF))
    return FontScript::Hangul;
  if ((cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3190 && cp <= 0x31FF) ||
      (cp >= 0x3200 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
      (cp >= 0xFF00 && cp <= 0xFFEF))
    return FontScript::Cjk;
  return FontScript::General;
}

const std::vector<std::string>& fontPreferences(FontScript script) {
  // Windows' own first, then what Linux systems (seen through Wine) carry.
  static const std::vector<std::string> general = {
      "Segoe UI", "Tahoma", "Arial", "DejaVu Sans", "Noto Sans", "Liberation Sans", "Verdana",
      "Segoe UI Symbol", "DejaVu Sans Mono", "Droid Sans Fallback", "Noto Sans CJK SC",
      "Microsoft YaHei", "Malgun Gothic"};
  static const std::vector<std::string> cjk = {
      "Microsoft YaHei", "Microsoft JhengHei", "Yu Gothic UI", "Meiryo UI", "MS UI Gothic", "SimSun",
      "Noto Sans CJK SC", "Noto Sans CJK JP", "Source Han Sans SC", "WenQuanYi Micro Hei",
      "Droid Sans Fallback", "Malgun Gothic", "Noto Sans CJK KR"};
  static const std::vector<std::string> hangul = {
      "Malgun Gothic", "Gulim", "Noto Sans CJK KR", "NanumGothic", "UnDotum", "Source Han Sans KR",
      "Droid Sans Fallback", "Noto Sans CJK SC", "Microsoft YaHei"};
  switch (script) {
    case FontScript::Cjk: return cjk;
    case FontScript::Hangul: return hangul;
    default: return general;
  }
}

int fontFaceCount(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 12) return 0;
  const int n = stbtt_GetNumberOfFonts(bytes.data());
  return n < 0 ? 0 : n;
}

int fontGlyphIndex(const FontFile& font, uint32_t cp) {
  if (!font.present() || font.bytes->size() < 12) return 0;
  const unsigned char* data = font.bytes->data();
  const int offset = stbtt_GetFontOffsetForIndex(data, font.faceIndex);
  if (offset < 0 || size_t(offset) >= font.bytes->size()) return 0;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, data, offset)) return 0;
  return stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
}
