// The settings file's reader and writer, natively and in the C locale:
// - the number reader gives what the C library's strtod gives, bit for bit
//   (any NaN for any NaN);
// - any file content loads as a plain reader written here from the file's
//   rules loads it (fgets pieces of 127 bytes, first "=", exact keys, strtod);
// - the writer's nine lines are byte for byte what printf makes of the
//   format, and they load back to the same fields: a second save writes the
//   same text again.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "fuzz_check.h"
#include "window/window_settings.h"

namespace {

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A NaN keeps its sign through the reader, as through a float conversion.
bool sameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The fields a file can set, read the plain way.
struct Loaded {
  int32_t windowX = kNoSavedPosition, windowY = kNoSavedPosition;
  int32_t windowWidth = 640, windowHeight = 480;
  bool alwaysOnTop = false, followPlayer = false, syncRotation = false;
  float mapRotation = 0.0f, mapZoom = 500.0f;
};

int32_t truncatedOr(float v, int32_t absent) {
  return v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int32_t>(v) : absent;
}

Loaded plainLoad(const std::string& bytes) {
  Loaded r;
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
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
    if (key == "windowX") r.windowX = truncatedOr(v, kNoSavedPosition);
    else if (key == "windowY") r.windowY = truncatedOr(v, kNoSavedPosition);
    else if (key == "windowWidth") r.windowWidth = truncatedOr(v, 0);
    else if (key == "windowHeight") r.windowHeight = truncatedOr(v, 0);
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
  WindowRef w = makePopoutWindow();
  atomicStore(w->windowWidth, 640);
  atomicStore(w->windowHeight, 480);
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (file == nullptr) return w;
  readWindowSettings(file, *w);
  std::fclose(file);
  return w;
}

void checkSame(const PopoutWindow& w, const Loaded& r) {
  FUZZ_CHECK(w.windowX.load() == r.windowX && w.windowY.load() == r.windowY);
  FUZZ_CHECK(w.windowWidth.load() == r.windowWidth && w.windowHeight.load() == r.windowHeight);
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
  FUZZ_CHECK(back->alwaysOnTop.load() == saved->alwaysOnTop.load());
  // integers pass through a float on the way in: exact up to 2^24
  auto exact = [](int32_t v) { return v >= -(1 << 24) && v <= (1 << 24); };
  const int32_t x = back->windowX.load(), y = back->windowY.load();
  const int32_t width = back->windowWidth.load(), height = back->windowHeight.load();
  const int32_t savedWidth = static_cast<int32_t>(static_cast<uint32_t>(outer.right) - static_cast<uint32_t>(outer.left));
  const int32_t savedHeight = static_cast<int32_t>(static_cast<uint32_t>(outer.bottom) - static_cast<uint32_t>(outer.top));
  if (exact(outer.left) && exact(outer.top) && exact(savedWidth) && exact(savedHeight)) {
    FUZZ_CHECK(x == outer.left && y == outer.top && width == savedWidth && height == savedHeight);
    const ScreenRect again{x, y, static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(width)),
                           static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(height))};
    const std::string second = formatWindowSettings(*back, again);
    if (second != text) std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", text.c_str(), second.c_str());
    FUZZ_CHECK(second == text);
  }

  // 3: whatever else the input holds, as a file of its own
  const std::string file = in.ConsumeRemainingBytesAsString();
  checkSame(*libraryLoad(file), plainLoad(file));
  return 0;
}
