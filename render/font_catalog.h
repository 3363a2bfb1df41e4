// The fonts the atlas draws from: font files held in memory, the system's
// font list behind a small table of functions (GDI's on Windows,
// render/system_fonts_win32.cpp; files on disk in the native tests), and
// the short per-script preference lists that choose among them. The
// catalog's functions run on the font atlas builder's thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One font file, or one face of a collection, in memory.
struct FontFile {
  std::string name;  // the face's family name, UTF-8; empty when none
  std::shared_ptr<const std::vector<unsigned char>> bytes;  // null: no font
  int faceIndex = 0;  // within a collection (.ttc), else 0
  bool present() const { return bytes && !bytes->empty(); }
};

struct FontCatalog {
  // Family names of the system's outline fonts; the system's interface font
  // first when it is one of them.
  std::vector<std::string> (*families)() = nullptr;
  // The family's regular face; false when it cannot be read.
  bool (*load)(const std::string& family, FontFile& out) = nullptr;
};

// The scripts whose fonts are chosen apart: Han and kana, Hangul, and all
// else (Latin, Greek, Cyrillic, symbols).
enum class FontScript { General, Cjk, Hangul };
FontScript fontScriptOf(uint32_t cp);

// Families to try for a script, in order; the interface font is tried first
// for General. Families of the other scripts follow as a last resort (CJK
// fonts carry many symbols).
const std::vector<std::string>& fontPreferences(FontScript script);

// The glyph index of a code point in the font, 0 when it has none or the
// font cannot be read (a TrueType or OpenType file or collection).
int fontGlyphIndex(const FontFile& font, uint32_t cp);
// Faces of a collection, 1 for a single font, 0 when unreadable.
int fontFaceCount(const std::vector<unsigned char>& bytes);
