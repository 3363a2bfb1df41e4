// The overlay's lines of the window settings file: reading, writing, and
// replacing them among the window's lines. Portable; runs on window threads
// and on the overlay's saver thread.
#include "window/overlay_settings.h"

#include <cstring>
#include <string_view>

#include "window/window_settings.h"

namespace {

constexpr const char* kOverlayKeys[] = {"overlayX", "overlayY", "overlayWidth", "overlayHeight",
                                        "overlayCollapsed"};

bool isOverlayKey(std::string_view key) {
  for (const char* k : kOverlayKeys)
    if (key == k) return true;
  return false;
}

// The key of a line, also for a value that is no number.
std::string_view keyOf(const char* line) {
  const char* equals = std::strchr(line, '=');
  return equals ? std::string_view(line, static_cast<size_t>(equals - line)) : std::string_view();
}

}  // namespace

bool readOverlayPlacement(const char* bytes, size_t size, OverlayPlacement& out) {
  if (size > kSettingsFileLimit) return false;
  OverlayPlacement p;
  bool has[4] = {};
  int32_t* fields[4] = {&p.x, &p.y, &p.width, &p.height};
  forEachSettingsLine(settingsFileText(bytes, size), [&](const char* line) {
    std::string_view key;
    float value = 0.0f;
    if (!settingsKeyValue(line, key, value)) return;
    for (int i = 0; i < 4; ++i) {
      if (key != kOverlayKeys[i]) continue;
      has[i] = settingsInt32(value, *fields[i]);
      return;
    }
    if (key == kOverlayKeys[4]) p.collapsed = value != 0.0f;
  });
  if (!(has[0] && has[1] && has[2] && has[3]) || p.width <= 0 || p.height <= 0) return false;
  out = p;
  return true;
}

std::string formatOverlayPlacement(const OverlayPlacement& p) {
  std::string out;
  out.reserve(96);
  appendSettingsInt(out, kOverlayKeys[0], p.x);
  appendSettingsInt(out, kOverlayKeys[1], p.y);
  appendSettingsInt(out, kOverlayKeys[2], p.width);
  appendSettingsInt(out, kOverlayKeys[3], p.height);
  appendSettingsInt(out, kOverlayKeys[4], p.collapsed ? 1 : 0);
  return out;
}

std::string withOverlayPlacement(const char* bytes, size_t size, const OverlayPlacement& p) {
  std::string kept;
  if (size <= kSettingsFileLimit) {
    // the pieces the reader sees: a piece it would take for an overlay key goes
    const std::string text = settingsFileText(bytes, size);
    kept.reserve(text.size());
    // Each kept piece a line of its own, so the reader sees the same pieces
    // again whatever went from between them; CR LF as read from the disk
    // becomes "\n" (written as CR LF again).
    forEachSettingsLine(text, [&](const char* line) {
      if (isOverlayKey(keyOf(line))) return;
      std::string_view piece(line);
      if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
      if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
      kept.append(piece.data(), piece.size());
      kept += '\n';
    });
  }
  // What is left may begin like a byte order mark (a file that held two, or
  // whose first lines went): a blank line first, or the next read would take
  // the whole file for UTF-16 and lose every key.
  const auto* b = reinterpret_cast<const unsigned char*>(kept.data());
  const bool markLike = kept.size() >= 2 && ((b[0] == 0xEF && b[1] == 0xBB) || (b[0] == 0xFF && b[1] == 0xFE) ||
                                             (b[0] == 0xFE && b[1] == 0xFF));
  if (markLike) kept.insert(kept.begin(), '\n');
  return kept + formatOverlayPlacement(p);
}
