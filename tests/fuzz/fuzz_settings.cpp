// The settings file's reader and writer, natively and in the C locale:
// - the number reader gives what the C library's strtod gives, bit for bit
//   (any NaN for any NaN);
// - any file content loads as a plain reader written here from the file's
//   rules loads it (UTF-8 with or without a mark, or UTF-16; fgets pieces of
//   127 bytes, first "=", exact keys, strtod; a value no finite float holds
//   is absent);
// - the writer's nine lines are byte for byte what printf makes of the
//   format, and they load back to the same fields, also saved again as
//   UTF-16 or with a mark: a second save writes the same text again, with
//   the defaults for what was not finite.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "fuzz_check.h"
#include "window/overlay_settings.h"
#include "window/window_settings.h"
#include "window/window_record.h"

namespace {

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Bit for bit: a -0 is not a 0 (and no NaN is loaded at all).
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fields a file can set, read the plain way.
struct Loaded {
  int32_t windowX = kNoSavedPosition, windowY = kNoSavedPosition;
  int32_t windowWidth = 640, windowHeight = 480;
  bool alwaysOnTop = false, followPlayer = false, syncRotation = false;
  float mapRotation = 0.0f, mapZoom = 500.0f;
};

void truncateInto(float v, int32_t& field) {
  if (v >= -2147483648.0f && v < 2147483648.0f) field = static_cast<int32_t>(v);
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The file's text: a UTF-8 mark dropped; UTF-16 (by its mark, or an ASCII
// first character beside a zero byte) converted, a lone surrogate as U+FFFD.
std::string plainText(const std::string& bytes) {
  const size_t n = bytes.size();
  auto b = [&](size_t i) -> uint32_t { return static_cast<unsigned char>(bytes[i]); };
  if (n >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return bytes.substr(3);
  if (n < 2) return bytes;
  bool little;
  size_t i = 2;
  if (b(0) == 0xFF && b(1) == 0xFE) little = true;
  else if (b(0) == 0xFE && b(1) == 0xFF) little = false;
  else if (b(0) != 0 && b(0) < 0x80 && b(1) == 0) little = true, i = 0;
  else if (b(0) == 0 && b(1) != 0 && b(1) < 0x80) little = false, i = 0;
  else return bytes;
  std::vector<uint32_t> units;
  for (; i + 1 < n; i += 2) units.push_back(little ? b(i) | b(i + 1) << 8 : b(i) << 8 | b(i + 1));
  std::string text;
  for (size_t u = 0; u < units.size(); ++u) {
    uint32_t c = units[u];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && u + 1 < units.size() && units[u + 1] >= 0xDC00 && units[u + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++u] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    appendUtf8(text, c);
  }
  return text;
}

Loaded plainLoad(const std::string& bytes) {
  Loaded r;
  if (bytes.size() > kSettingsFileLimit) return r;
  std::string text = plainText(bytes);
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (file == nullptr) return r;
  char line[kSettingsLineBytes];
  while (std::fgets(line, sizeof line, file)) {
    const char* eq = std::strchr(line, '=');
    if (eq == nullptr) continue;
    const std::string key(line, static_cast<size_t>(eq - line));
    const double d = std::strtod(eq + 1, nullptr);
    // narrowed as the hardware does; beyond the float range it is infinite
    const float v = std::isnan(d)                  ? std::copysign(NAN, d)
                    : std::fabs(d) >= 0x1.ffffffp+127 ? std::copysign(INFINITY, d)
                                                      : static_cast<float>(d);
    if (!std::isfinite(v)) continue;  // no value
    if (key == "windowX") truncateInto(v, r.windowX);
    else if (key == "windowY") truncateInto(v, r.windowY);
    else if (key == "windowWidth") truncateInto(v, r.windowWidth);
    else if (key == "windowHeight") truncateInto(v, r.windowHeight);
    else if (key == "alwaysOnTop") r.alwaysOnTop = v != 0.0f;
    else if (key == "followPlayer") r.followPlayer = v != 0.0f;
    else if (key == "syncRotation") r.syncRotation = v != 0.0f;
    else if (key == "mapRotation") r.mapRotation = v;
    else if (key == "mapZoom") r.mapZoom = v;
  }
  std::fclose(file);
  return r;
}

WindowRef libraryLoad(const std::string& bytes) {
  WindowRef w = makeWindowRecord();
  atomicStore(w->nativeWindow->windowWidth, 640);
  atomicStore(w->nativeWindow->windowHeight, 480);
  readWindowSettings(bytes.data(), bytes.size(), *w);
  return w;
}

// The text saved again by an editor: UTF-16 of either byte order with its
// mark, or UTF-8 with one. The writer's text is ASCII.
std::string resaved(const std::string& ascii, int form) {
  if (form == 0) return "\xEF\xBB\xBF" + ascii;
  std::string out = form == 1 ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) {
    out += form == 1 ? c : '\0';
    out += form == 1 ? '\0' : c;
  }
  return out;
}

void checkSame(const PopoutWindow& w, const Loaded& r) {
  const NativeWindow& n = *w.nativeWindow;
  FUZZ_CHECK(n.windowX.load() == r.windowX && n.windowY.load() == r.windowY);
  FUZZ_CHECK(n.windowWidth.load() == r.windowWidth && n.windowHeight.load() == r.windowHeight);
  FUZZ_CHECK(w.alwaysOnTop.load() == r.alwaysOnTop && w.followPlayer.load() == r.followPlayer &&
             w.syncRotation.load() == r.syncRotation);
  FUZZ_CHECK(sameFloat(w.mapRotation.load(), r.mapRotation) && sameFloat(w.mapZoom.load(), r.mapZoom));
}

std::string printfFormat(const PopoutWindow& w, const ScreenRect& o) {
  char buffer[1024];
  const int n = std::snprintf(
      buffer, sizeof buffer,
      "windowX=%d\nwindowY=%d\nwindowWidth=%d\nwindowHeight=%d\nalwaysOnTop=%d\nfollowPlayer=%d\n"
      "syncRotation=%d\nmapRotation=%.2f\nmapZoom=%.1f\n",
      o.left, o.top, static_cast<int32_t>(static_cast<uint32_t>(o.right) - static_cast<uint32_t>(o.left)),
      static_cast<int32_t>(static_cast<uint32_t>(o.bottom) - static_cast<uint32_t>(o.top)),
      w.alwaysOnTop.load() ? 1 : 0, w.followPlayer.load() ? 1 : 0, w.syncRotation.load() ? 1 : 0,
      static_cast<double>(w.mapRotation.load()), static_cast<double>(w.mapZoom.load()));
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // 1: one number
  const std::string number = in.ConsumeRandomLengthString(200);
  FUZZ_CHECK(sameDouble(parseSettingsNumber(number.c_str()), std::strtod(number.c_str(), nullptr)));

  // 2: save then load: the writer's text, read back, written again
  WindowRef saved = makePopoutWindow();
  atomicStore(saved->alwaysOnTop, in.ConsumeBool());
  atomicStore(saved->followPlayer, in.ConsumeBool());
  atomicStore(saved->syncRotation, in.ConsumeBool());
  atomicStore(saved->mapRotation, fuzzHostFloat(in, -720.0f, 720.0f));
  atomicStore(saved->mapZoom, fuzzHostFloat(in, 0.0f, 10000.0f));
  const ScreenRect outer{in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                         in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>()};
  const std::string text = formatWindowSettings(*saved, outer);
  FUZZ_CHECK(text == printfFormat(*saved, outer));
  const WindowRef back = libraryLoad(text);
  checkSame(*back, plainLoad(text));
  for (int form = 0; form < 3; ++form) checkSame(*libraryLoad(resaved(text, form)), plainLoad(text));
  FUZZ_CHECK(back->alwaysOnTop.load() == saved->alwaysOnTop.load());
  FUZZ_CHECK(std::isfinite(back->mapRotation.load()) && std::isfinite(back->mapZoom.load()));
  // integers pass through a float on the way in: exact up to 2^24
  auto exact = [](int32_t v) { return v >= -(1 << 24) && v <= (1 << 24); };
  const NativeWindow& backWindow = *back->nativeWindow;
  const int32_t x = backWindow.windowX.load(), y = backWindow.windowY.load();
  const int32_t width = backWindow.windowWidth.load(), height = backWindow.windowHeight.load();
  const int32_t savedWidth = static_cast<int32_t>(static_cast<uint32_t>(outer.right) - static_cast<uint32_t>(outer.left));
  const int32_t savedHeight = static_cast<int32_t>(static_cast<uint32_t>(outer.bottom) - static_cast<uint32_t>(outer.top));
  if (exact(outer.left) && exact(outer.top) && exact(savedWidth) && exact(savedHeight)) {
    FUZZ_CHECK(x == outer.left && y == outer.top && width == savedWidth && height == savedHeight);
    const ScreenRect again{x, y, static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(width)),
                           static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(height))};
    // what was not finite came back as the defaults
    if (!std::isfinite(saved->mapRotation.load())) atomicStore(saved->mapRotation, 0.0f);
    if (!std::isfinite(saved->mapZoom.load())) atomicStore(saved->mapZoom, 500.0f);
    const std::string expected = formatWindowSettings(*saved, outer);
    const std::string second = formatWindowSettings(*back, again);
    if (second != expected) std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", text.c_str(), second.c_str());
    FUZZ_CHECK(second == expected);
  }

  // 3: whatever else the input holds, as a file of its own
  const OverlayPlacement overlay{in.ConsumeIntegralInRange<int32_t>(-(1 << 24), 1 << 24),
                                 in.ConsumeIntegralInRange<int32_t>(-(1 << 24), 1 << 24),
                                 in.ConsumeIntegralInRange<int32_t>(1, 1 << 24),
                                 in.ConsumeIntegralInRange<int32_t>(1, 1 << 24), in.ConsumeBool()};
  const std::string file = in.ConsumeRemainingBytesAsString();
  checkSame(*libraryLoad(file), plainLoad(file));

  // 4: the overlay's lines put into that file: read back as written, and the
  // window's keys read as before
  const std::string rewritten = withOverlayPlacement(file.data(), file.size(), overlay);
  OverlayPlacement readBack;
  FUZZ_CHECK(readOverlayPlacement(rewritten.data(), rewritten.size(), readBack) && readBack == overlay);
  if (file.size() <= kSettingsFileLimit) checkSame(*libraryLoad(rewritten), plainLoad(file));
  return 0;
}
