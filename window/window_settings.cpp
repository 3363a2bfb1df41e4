// The window settings file's contents: decoding its text, parsing, formatting,
// the names beside it. Portable: reading and replacing it on disk is in
// window_settings_file_win32.cpp. Runs on window threads.
#include "window/window_settings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/atomic_store.h"
#include "core/text_utf8.h"

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// from_chars leaves the value alone when it is out of range; the C library
// gives infinity for too large and zero for too small. Tell them apart by the
// position of the first significant digit plus the exponent.
double outOfRangeValue(const char* first, const char* last, bool hex) {
  long long magnitude = 0;
  const char* p = first;
  while (p < last && *p == '0') ++p;
  if (p < last && isDigit(*p, hex)) {
    while (p < last && isDigit(*p, hex)) {
      ++magnitude;
      ++p;
    }
    if (p < last && *p == '.') ++p;
  } else {
    if (p < last && *p == '.') ++p;
    while (p < last && *p == '0') {
      --magnitude;
      ++p;
    }
  }
  while (p < last && isDigit(*p, hex)) ++p;
  if (hex) magnitude *= 4;
  if (p < last && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E'))) {
    ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long exponent = 0;
    while (p < last && *p >= '0' && *p <= '9') {
      if (exponent < 1000000000LL) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

enum class TextForm { Utf8, Utf16Le, Utf16Be };

// Told by the byte order mark; without one, a file whose first character is
// ASCII (every key is) with a zero byte beside it is UTF-16 too.
TextForm textForm(const unsigned char* b, size_t size, size_t& skip) {
  skip = 0;
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    skip = 3;
    return TextForm::Utf8;
  }
  if (size < 2) return TextForm::Utf8;
  if (b[0] == 0xFF && b[1] == 0xFE) skip = 2;
  if (b[0] == 0xFE && b[1] == 0xFF) {
    skip = 2;
    return TextForm::Utf16Be;
  }
  if (skip == 2 || (b[0] != 0 && b[0] < 0x80 && b[1] == 0)) return TextForm::Utf16Le;
  if (b[0] == 0 && b[1] != 0 && b[1] < 0x80) return TextForm::Utf16Be;
  return TextForm::Utf8;
}

// Case-insensitive prefix test against a lower-case word.
bool startsWithWord(const char* p, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (*p == '\0' || (*p | 0x20) != *word) return false;
  }
  return true;
}

// Past the longest run of digits at p.
const char* skipDigits(const char* p, bool hex) {
  while (isDigit(*p, hex)) ++p;
  return p;
}

// Past an exponent at p ('e' or 'p', a sign, at least one decimal digit), or
// p itself when there is none: "1e+" reads as 1, as in the C library.
const char* skipExponent(const char* p, char mark) {
  if ((*p | 0x20) != mark) return p;
  const char* q = p + 1;
  if (*q == '+' || *q == '-') ++q;
  if (!isDigit(*q, false)) return p;
  return skipDigits(q, false);
}

// Reads the longest number at p (after blanks and sign) exactly as the C
// library's strtod does in the C locale: "inf", "infinity" and "nan" in any
// case, hex digits after "0x" with a binary exponent, decimal digits with a
// decimal exponent. The number found is converted by from_chars, which is
// correctly rounded like the C library; only well-formed text reaches it,
// because from_chars' own grammar is not the C library's (it takes a second
// sign in a hex exponent). False when there is no number. A NaN's payload in
// "nan(...)" is not kept: every NaN reads the same here.
bool readNumber(const char* p, double& value) {
  if (startsWithWord(p, "inf")) {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (startsWithWord(p, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const bool hex = p[0] == '0' && (p[1] | 0x20) == 'x' &&
                   (isDigit(p[2], true) || (p[2] == '.' && isDigit(p[3], true)));
  const char* first = hex ? p + 2 : p;
  const char* last = skipDigits(first, hex);
  const bool intDigits = last != first;
  if (*last == '.') {
    const char* fraction = last + 1;
    last = skipDigits(fraction, hex);
    if (!intDigits && last == fraction) return false;  // "." alone
  } else if (!intDigits) {
    return false;
  }
  last = skipExponent(last, hex ? 'p' : 'e');
  const auto result =
      std::from_chars(first, last, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = outOfRangeValue(first, last, hex);
  } else if (result.ec != std::errc() || result.ptr != last) {
    value = 0.0;  // not reached: the text is well formed
  }
  return true;
}

// The value as a float, rounded as the hardware rounds; false for a NaN, an
// infinity and a value that rounds to one (without the undefined conversion).
bool finiteFloat(double value, float& out) {
  constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // FLT_MAX plus half an ulp
  if (!(value > -kRoundsToInfinity && value < kRoundsToInfinity)) return false;
  out = static_cast<float>(value);
  return true;
}

// Truncates toward zero; false when the value does not fit an int32.
bool truncateToInt32(float value, int32_t& out) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// printf's %.Nf of a float promoted to double, with a point.
void appendFixed(std::string& out, const char* key, float value, int decimals) {
  char buffer[400];  // the largest double has 309 integer digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, decimals);
  out += key;
  out += '=';
  if (result.ec == std::errc()) out.append(buffer, result.ptr);
  out += '\n';
}

}  // namespace

double parseSettingsNumber(const char* text) noexcept {
  const char* p = text;
  while (*p != '\0' && isBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double value = 0.0;
  if (!readNumber(p, value)) return 0.0;  // no number: the sign is dropped too
  return negative ? -value : value;
}

bool settingsKeyValue(const char* line, std::string_view& key, float& value) noexcept {
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return false;
  key = std::string_view(line, static_cast<size_t>(equals - line));
  return finiteFloat(parseSettingsNumber(equals + 1), value);
}

bool settingsInt32(float value, int32_t& out) noexcept { return truncateToInt32(value, out); }

void appendSettingsInt(std::string& out, const char* key, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out += key;
  out += '=';
  out.append(buffer, result.ptr);
  out += '\n';
}


void applySettingsLine(PopoutWindow& w, const char* line) noexcept {
  // A value that is no finite float, or an integer key's value beyond int32,
  // is no value: the line counts as absent and the field keeps what it holds
  // (the host must never get a NaN or an infinity back).
  std::string_view key;
  float value = 0.0f;
  if (!settingsKeyValue(line, key, value)) return;

  struct IntKey {
    const char* name;
    std::atomic<int32_t> NativeWindow::*field;
  };
  static const IntKey intKeys[] = {
      {"windowX", &NativeWindow::windowX},
      {"windowY", &NativeWindow::windowY},
      {"windowWidth", &NativeWindow::windowWidth},
      {"windowHeight", &NativeWindow::windowHeight},
  };
  struct BoolKey {
    const char* name;
    std::atomic<bool> PopoutWindow::*field;
  };
  static const BoolKey boolKeys[] = {
      {"alwaysOnTop", &PopoutWindow::alwaysOnTop},
      {"followPlayer", &PopoutWindow::followPlayer},
      {"syncRotation", &PopoutWindow::syncRotation},
  };

  for (const IntKey& k : intKeys) {
    if (key != k.name) continue;
    int32_t number = 0;
    if (w.nativeWindow && truncateToInt32(value, number)) atomicStore((*w.nativeWindow).*k.field, number);
    return;
  }
  for (const BoolKey& k : boolKeys) {
    if (key != k.name) continue;
    atomicStore(w.*k.field, value != 0.0f);
    return;
  }
  if (key == "mapRotation") atomicStore(w.mapRotation, value);
  if (key == "mapZoom") atomicStore(w.mapZoom, value);
}

std::string settingsFileText(const char* bytes, size_t size) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  size_t skip = 0;
  const TextForm form = textForm(b, size, skip);
  if (form == TextForm::Utf8) return std::string(bytes + skip, size - skip);
  std::u16string units;
  units.reserve((size - skip) / 2);
  for (size_t i = skip; i + 1 < size; i += 2) {  // an odd last byte is no character
    units.push_back(form == TextForm::Utf16Le ? static_cast<char16_t>(b[i] | b[i + 1] << 8)
                                              : static_cast<char16_t>(b[i] << 8 | b[i + 1]));
  }
  // The conversion stops at a NUL: each one is kept as a byte of its own,
  // where a UTF-8 file would hold it. A unit takes at most 3 bytes.
  std::string text;
  text.reserve(units.size() + 16);
  size_t start = 0;
  for (;;) {
    size_t end = units.find(u'\0', start);
    if (end == std::u16string::npos) end = units.size();
    const size_t count = end - start, at = text.size();
    text.resize(at + 3 * count + 1);
    text.resize(at + utf16ToUtf8(units.data() + start, count, &text[at], 3 * count + 1));
    if (end == units.size()) return text;
    text += '\0';
    start = end + 1;
  }
}

void readWindowSettings(const char* bytes, size_t size, PopoutWindow& window) {
  if (size > kSettingsFileLimit) return;
  forEachSettingsLine(settingsFileText(bytes, size),
                      [&](const char* line) { applySettingsLine(window, line); });
}

std::string formatWindowSettings(const PopoutWindow& w, const ScreenRect& outer) {
  std::string out;
  out.reserve(192);
  // differences wrap as 32-bit arithmetic would, instead of overflowing
  appendSettingsInt(out, "windowX", outer.left);
  appendSettingsInt(out, "windowY", outer.top);
  appendSettingsInt(out, "windowWidth",
            static_cast<int32_t>(static_cast<uint32_t>(int64_t{outer.right} - outer.left)));
  appendSettingsInt(out, "windowHeight",
            static_cast<int32_t>(static_cast<uint32_t>(int64_t{outer.bottom} - outer.top)));
  appendSettingsInt(out, "alwaysOnTop", w.alwaysOnTop.load() ? 1 : 0);
  appendSettingsInt(out, "followPlayer", w.followPlayer.load() ? 1 : 0);
  appendSettingsInt(out, "syncRotation", w.syncRotation.load() ? 1 : 0);
  appendFixed(out, "mapRotation", w.mapRotation.load(), 2);
  appendFixed(out, "mapZoom", w.mapZoom.load(), 1);
  return out;
}

std::wstring settingsPathFromModulePath(const wchar_t* modulePath, uint32_t length,
                                        uint32_t capacity) {
  if (modulePath == nullptr || length == 0 || length >= capacity) return std::wstring();
  std::wstring path(modulePath, length);
  const size_t slash = path.find_last_of(L'\\');
  if (slash != std::wstring::npos) path.resize(slash + 1);
  path += L"Mods\\Vantor\\popout_window.ini";
  return path;
}

constexpr wchar_t kTemporaryPrefix[] = L"~vn";
constexpr wchar_t kTemporarySuffix[] = L".tmp";
constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

std::wstring temporarySettingsPath(const std::wstring& path, uint32_t tag) {
  const size_t slash = path.find_last_of(L'\\');
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  if (path.size() - nameStart < kTemporaryNameChars) return std::wstring();
  std::wstring temporary = path.substr(0, nameStart) + kTemporaryPrefix;
  for (int shift = 28; shift >= 0; shift -= 4) temporary += kHexDigits[(tag >> shift) & 0xF];
  temporary += kTemporarySuffix;
  return temporary;
}

bool isTemporarySettingsName(const wchar_t* name) noexcept {
  if (name == nullptr) return false;
  const std::wstring_view n(name);
  if (n.size() != kTemporaryNameChars || n.substr(0, 3) != kTemporaryPrefix ||
      n.substr(11) != kTemporarySuffix)
    return false;
  for (size_t i = 3; i < 11; ++i)
    if (std::wstring_view(kHexDigits).find(n[i]) == std::wstring_view::npos) return false;
  return true;
}
