// The window settings file's contents: reading its lines into a record,
// writing the nine lines from a record and a window rectangle. Runs on
// window threads.
// Numbers always use a point, whatever C locale the host process has set.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/popout_window.h"

// fgets buffer: a longer line arrives in pieces, each read as a line.
constexpr int kSettingsLineBytes = 128;

struct ScreenRect {  // a window's outer rectangle in screen pixels
  int32_t left, top, right, bottom;
};

// The C library's strtod in the C locale, whatever locale the process has
// set: the same text is read as a number (leading blanks, one sign, decimal
// or hex digits with their exponents, inf, infinity, nan; 0.0 when there is
// no number) and gives the same value; a NaN keeps its sign, not its payload.
double parseSettingsNumber(const char* text) noexcept;

// Applies one line ("key=value", trailing newline allowed) to the record.
void applySettingsLine(PopoutWindow& window, const char* line) noexcept;
// Reads every line of an open settings file into the record.
void readWindowSettings(std::FILE* file, PopoutWindow& window) noexcept;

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
