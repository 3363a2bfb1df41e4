// The window settings file's contents: parsing, formatting and the saved
// position check. Portable: the file's path and its replacement on disk are in
// window_settings_file_win32.cpp. Runs on window threads.
#include "window/window_settings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/atomic_store.h"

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

// A double narrowed as the hardware does, without undefined conversions.
float narrowToFloat(double value) {
  // the sign stays: a saved "-nan" is saved as "-nan" again
  if (std::isnan(value)) return std::copysign(std::numeric_limits<float>::quiet_NaN(), value);
  constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // FLT_MAX plus half an ulp
  if (value >= kRoundsToInfinity) return std::numeric_limits<float>::infinity();
  if (value <= -kRoundsToInfinity) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Truncates toward zero; false when the value does not fit an int32.
bool truncateToInt32(float value, int32_t& out) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

void appendInt(std::string& out, const char* key, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out += key;
  out += '=';
  out.append(buffer, result.ptr);
  out += '\n';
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

void applySettingsLine(PopoutWindow& w, const char* line) noexcept {
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return;
  const std::string_view key(line, static_cast<size_t>(equals - line));
  const float value = narrowToFloat(parseSettingsNumber(equals + 1));

  struct IntKey {
    const char* name;
    std::atomic<int32_t> PopoutWindow::*field;
    int32_t absent;  // a value that does not fit reads as no position or no size
  };
  static const IntKey intKeys[] = {
      {"windowX", &PopoutWindow::windowX, kNoSavedPosition},
      {"windowY", &PopoutWindow::windowY, kNoSavedPosition},
      {"windowWidth", &PopoutWindow::windowWidth, 0},
      {"windowHeight", &PopoutWindow::windowHeight, 0},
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
    atomicStore(w.*k.field, truncateToInt32(value, number) ? number : k.absent);
    return;
  }
  for (const BoolKey& k : boolKeys) {
    if (key != k.name) continue;
    atomicStore(w.*k.field, value != 0.0f);  // a NaN is not equal to 0: true
    return;
  }
  if (key == "mapRotation") atomicStore(w.mapRotation, value);
  if (key == "mapZoom") atomicStore(w.mapZoom, value);
}

void readWindowSettings(std::FILE* file, PopoutWindow& window) noexcept {
  char line[kSettingsLineBytes];
  while (std::fgets(line, sizeof line, file) != nullptr) applySettingsLine(window, line);
}

std::string formatWindowSettings(const PopoutWindow& w, const ScreenRect& outer) {
  std::string out;
  out.reserve(192);
  // differences wrap as 32-bit arithmetic would, instead of overflowing
  appendInt(out, "windowX", outer.left);
  appendInt(out, "windowY", outer.top);
  appendInt(out, "windowWidth",
            static_cast<int32_t>(static_cast<uint32_t>(int64_t{outer.right} - outer.left)));
  appendInt(out, "windowHeight",
            static_cast<int32_t>(static_cast<uint32_t>(int64_t{outer.bottom} - outer.top)));
  appendInt(out, "alwaysOnTop", w.alwaysOnTop.load() ? 1 : 0);
  appendInt(out, "followPlayer", w.followPlayer.load() ? 1 : 0);
  appendInt(out, "syncRotation", w.syncRotation.load() ? 1 : 0);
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

std::wstring temporarySettingsPath(const std::wstring& path, uint32_t tag) {
  const size_t slash = path.find_last_of(L'\\');
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  if (path.size() - nameStart < kTemporaryNameChars) return std::wstring();
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring temporary = path.substr(0, nameStart) + L"~vn";
  for (int shift = 28; shift >= 0; shift -= 4) temporary += kHex[(tag >> shift) & 0xF];
  temporary += L".tmp";
  return temporary;
}
