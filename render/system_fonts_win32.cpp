// The system's font list through GDI: the families EnumFontFamiliesExW
// reports (TrueType and OpenType outlines only), the interface font's first,
// and a family's regular face read whole with GetFontData (a collection's
// face found by its table directory). The font atlas builder's thread; each
// call has a device context of its own.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/system_fonts.h"

namespace {

constexpr DWORD kCollectionTag = 0x66637474;  // 'ttcf' as GetFontData takes it

// The length -1 makes both conversions count the terminating null: n is 0 on failure and 1 for an
// empty name, and both give an empty string. "Arial" gives n = 6 and a string of 5, and the second
// call writes its null over the string's own terminator.
std::string utf8Of(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string s(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
  return s;
}

std::wstring wideOf(const std::string& s) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring w(static_cast<size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
  return w;
}

// Returning 1 keeps the enumeration going even for a skipped font; 0 would end it there.
int CALLBACK addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM out) {
  if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@') return 1;  // '@': vertical
  auto& names = *reinterpret_cast<std::vector<std::string>*>(out);
  std::string name = utf8Of(font->lfFaceName);
  // With DEFAULT_CHARSET a family is reported once for each character set it covers, so repeats
  // are dropped here and the first report sets the order.
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return 1;
}

std::vector<std::string> listFamilies() {
  std::vector<std::string> names;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return names;
  LOGFONTW query = {};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &query, addFamily, reinterpret_cast<LPARAM>(&names), 0);
  DeleteDC(dc);
  // the interface font first: it serves Latin, Greek and Cyrillic
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    const std::string ui = utf8Of(metrics.lfMessageFont.lfFaceName);
    auto it = std::find(names.begin(), names.end(), ui);
    // Moves the one name to the front and keeps the others in order: A, B, UI, C becomes UI, A, B,
    // C.
    if (it != names.end()) std::rotate(names.begin(), it, it + 1);
  }
  return names;
}

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The face of a collection whose table directory is the selected font's.
int collectionFace(HDC dc, const std::vector<unsigned char>& collection) {
  unsigned char head[12];
  // Table 0 reads from the selected face's own table directory, not from the collection's header.
  // Bytes 4 and 5 hold the table count, and each table has a 16-byte record after the 12-byte
  // header, so 15 tables make a directory of 252 bytes.
  if (GetFontData(dc, 0, 0, head, sizeof head) != sizeof head) return 0;
  const DWORD tables = (DWORD(head[4]) << 8) | head[5];
  std::vector<unsigned char> directory(12 + 16 * size_t(tables));
  if (GetFontData(dc, 0, 0, directory.data(), DWORD(directory.size())) != directory.size()) return 0;
  if (collection.size() < 12) return 0;
  const uint32_t faces = bigEndian32(&collection[8]);
  // The face count comes from the font's data, so the loop also ends where the next 4-byte offset
  // would pass the end of the collection.
  for (uint32_t i = 0; i < faces && 12 + 4 * size_t(i) + 4 <= collection.size(); ++i) {
    const uint32_t at = bigEndian32(&collection[12 + 4 * size_t(i)]);
    if (size_t(at) + directory.size() <= collection.size() &&
        std::memcmp(&collection[at], directory.data(), directory.size()) == 0)
      return static_cast<int>(i);
  }
  return 0;
}

// Go by the result, not by out: the last check can still return false after out has been filled.
bool loadFamily(const std::string& family, FontFile& out) {
  const std::wstring face = wideOf(family);
  // LF_FACESIZE counts the terminating null, so a name of 32 characters or more cannot be asked
  // for.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW want = {};
  want.lfHeight = -32;
  want.lfWeight = FW_NORMAL;
  want.lfCharSet = DEFAULT_CHARSET;
  want.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  wcsncpy(want.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&want);
  if (!font) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  bool ok = false;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t selected[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, selected);
    // a family the system substituted is not the one asked for
    if (_wcsicmp(selected, face.c_str()) == 0) {
      // The size query fails for a font that is not in a collection; the plain font file is then
      // measured and read instead.
      const DWORD whole = GetFontData(dc, kCollectionTag, 0, nullptr, 0);
      const bool collection = whole != GDI_ERROR && whole > 0;
      const DWORD size = collection ? whole : GetFontData(dc, 0, 0, nullptr, 0);
      // Accepts more than the 12 header bytes and less than 64 MiB (67,108,864 bytes).
      if (size != GDI_ERROR && size > 12 && size < (64u << 20)) {
        auto bytes = std::make_shared<std::vector<unsigned char>>(size);
        if (GetFontData(dc, collection ? kCollectionTag : 0, 0, bytes->data(), size) == size) {
          out.name = family;
          out.faceIndex = collection ? collectionFace(dc, *bytes) : 0;
          out.bytes = bytes;
          ok = fontFaceCount(*bytes) > out.faceIndex;
        }
      }
    }
    // The font must be out of the device context before DeleteObject can free it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  DeleteObject(font);
  return ok;
}

// A failed allocation reads as an empty family list.
std::vector<std::string> familiesNoThrow() {
  try {
    return listFamilies();
  } catch (...) {
    return {};
  }
}

bool loadNoThrow(const std::string& family, FontFile& out) {
  try {
    return loadFamily(family, out);
  } catch (...) {
    return false;
  }
}

}  // namespace

// Built on the first call and kept, but it holds only the two functions: families and font data
// are not cached here.
const FontCatalog& systemFontCatalog() {
  static const FontCatalog catalog = {familiesNoThrow, loadNoThrow};
  return catalog;
}
