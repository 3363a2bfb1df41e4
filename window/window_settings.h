// The window settings file's contents: reading its lines into a record,
// writing the nine lines from a record and a window rectangle. Runs on
// window threads.
// Numbers always use a point, whatever C locale the host process has set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/popout_window.h"
#include "window/native_window.h"

// Line buffer: a longer line arrives in pieces, each read as a line (as
// fgets reads it).
constexpr int kSettingsLineBytes = 128;

struct ScreenRect {  // a window's outer rectangle in screen pixels
  int32_t left, top, right, bottom;
};

// The C library's strtod in the C locale, whatever locale the process has
// set: the same text is read as a number (leading blanks, one sign, decimal
// or hex digits with their exponents, inf, infinity, nan; 0.0 when there is
// no number) and gives the same value; a NaN keeps its sign, not its payload.
double parseSettingsNumber(const char* text) noexcept;

// A real settings file is a few hundred bytes. A larger one is not read at
// all: it counts as absent, and the next save replaces it. The window thread
// reads the file while the host waits for the window.
constexpr size_t kSettingsFileLimit = 64 * 1024;

// One line's key (the text before its first "=", untrimmed) and its value
// read as a float; false without an "=" or when the value is no finite float.
bool settingsKeyValue(const char* line, std::string_view& key, float& value) noexcept;
// The value truncated toward zero; false when that does not fit an int32.
bool settingsInt32(float value, int32_t& out) noexcept;
// Appends the line "key=value\n" as the file writes integers.
void appendSettingsInt(std::string& out, const char* key, int32_t value);

// Calls apply with each piece of the text that fgets would give into the line
// buffer: up to and with a '\n', at most 127 bytes, NUL-terminated.
template <class Apply>
void forEachSettingsLine(const std::string& text, Apply apply) {
  char line[kSettingsLineBytes];
  size_t at = 0;
  while (at < text.size()) {
    size_t length = 0;
    while (length + 1 < sizeof line && at < text.size()) {
      line[length] = text[at++];
      if (line[length++] == '\n') break;
    }
    line[length] = '\0';
    apply(static_cast<const char*>(line));
  }
}

// Applies one line ("key=value", trailing newline allowed) to the record, the
// saved rectangle to its native window (a record without one skips those
// lines). A value that is no finite float, or beyond int32 for an integer
// key, leaves the field as it is.
void applySettingsLine(PopoutWindow& window, const char* line) noexcept;

// The file's text in UTF-8, as an editor may have saved it: UTF-8 with or
// without a byte order mark, or UTF-16 of either byte order, told by its mark
// or, without one, by the zero byte beside an ASCII first character. A NUL
// stays a NUL byte.
std::string settingsFileText(const char* bytes, size_t size);
// Applies the whole file (its bytes, at most kSettingsFileLimit of them) to
// the record, line by line; a longer line arrives in pieces.
void readWindowSettings(const char* bytes, size_t size, PopoutWindow& window);

// The nine lines, each ending in "\n" (text mode turns them into CR LF).
std::string formatWindowSettings(const PopoutWindow& window, const ScreenRect& outer);

// The settings file's path from the main module's path as the system
// reported it into a buffer of `capacity` characters (`length` is the
// result). A path that did not fit means no file: the result is empty.
std::wstring settingsPathFromModulePath(const wchar_t* modulePath, uint32_t length,
                                        uint32_t capacity);

// A temporary file's path beside the settings file for one save: "~vn", the
// tag in eight hex digits and ".tmp", 15 characters against the 17 of
// "popout_window.ini", so it fits wherever the settings file's path fits,
// also at the path limit. Empty when the file's own name is shorter than
// that (the save then writes in place).
constexpr size_t kTemporaryNameChars = 15;
std::wstring temporarySettingsPath(const std::wstring& path, uint32_t tag);
// A file name (no folder) of that pattern exactly: only such files beside
// the settings file are taken for leftovers of a save that never finished.
bool isTemporarySettingsName(const wchar_t* name) noexcept;
