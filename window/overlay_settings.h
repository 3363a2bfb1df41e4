// The overlay's lines of the window settings file: "overlayX", "overlayY",
// "overlayWidth", "overlayHeight" and "overlayCollapsed", after the nine
// window lines, which keep their keys and form. Window threads and the
// overlay's saver thread; portable.
#pragma once
#include <cstddef>
#include <string>

#include "overlay/overlay_placement.h"

// The overlay's placement from the file's bytes: true when the file (at most
// kSettingsFileLimit bytes) holds all four of its rectangle's keys with a
// width and a height above 0; the collapsed state is false when absent.
// Read by the window keys' rules: a value that is no finite float or no
// int32 counts as absent, and a key's last line counts.
bool readOverlayPlacement(const char* bytes, size_t size, OverlayPlacement& out);

// The five lines, each ending in "\n".
std::string formatOverlayPlacement(const OverlayPlacement& p);

// The file's text ("\n" line ends) with its overlay lines replaced by the
// placement's: every other line is kept as it was, the window's nine among
// them. A file too large to read counts as empty.
std::string withOverlayPlacement(const char* bytes, size_t size, const OverlayPlacement& p);
