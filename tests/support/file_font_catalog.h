// A font catalog over font files on disk, standing in for the system's font
// list in the native tests: the Debian font packages the install script
// provides (DejaVu Sans for Latin, Greek and Cyrillic, Droid Sans Fallback
// for Han and kana, NanumGothic for Hangul), DejaVu Sans first as the
// interface font.
#pragma once
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/font_catalog.h"

inline const std::vector<std::pair<std::string, std::string>>& testFontFiles() {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"Droid Sans Fallback", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
      {"NanumGothic", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
  };
  return files;
}

inline FontFile readTestFont(const std::string& path, const std::string& name) {
  FontFile f;
  std::ifstream in(path, std::ios::binary);
  if (!in) return f;
  f.bytes = std::make_shared<std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                         std::istreambuf_iterator<char>());
  f.name = name;
  return f;
}

inline const FontCatalog& testFontCatalog() {
  static const FontCatalog catalog = {
      [] {
        std::vector<std::string> names;
        for (const auto& f : testFontFiles()) names.push_back(f.first);
        return names;
      },
      [](const std::string& family, FontFile& out) {
        for (const auto& f : testFontFiles())
          if (f.first == family) {
            out = readTestFont(f.second, family);
            return out.present();
          }
        return false;
      }};
  return catalog;
}

// The test fonts' recipe: the built-in base font, no symbol font, the
// catalog above.
inline FontRecipe testFontRecipe() {
  FontRecipe r;
  r.catalog = &testFontCatalog();
  return r;
}
