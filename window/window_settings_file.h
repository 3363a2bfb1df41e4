// The window settings file on disk: its path beside the host executable,
// loading it into a record, and saving it whole (a temporary file replaces
// the old one in one step). Window threads; Windows only.
#pragma once
#include <string>

#include "core/popout_window.h"
#include "window/window_settings.h"

// "<folder of the host executable>\Mods\Vantor\popout_window.ini", or empty
// when the executable's path does not fit the path buffer.
std::wstring windowSettingsPath();

// Leaves every field unchanged when the file cannot be opened.
void loadWindowSettingsFrom(const std::wstring& path, PopoutWindow& window);
// Writes the nine lines (CR LF) to a temporary file in the same folder, whose
// name is no longer than the file's own, then replaces the file with it (a
// file name too short for that is written in place). A read-only file is
// left alone. False, and nothing changed, on any failure.
bool saveWindowSettingsTo(const std::wstring& path, const PopoutWindow& window,
                          const ScreenRect& outer);

// The same on the real path and the real window.
void loadWindowSettings(PopoutWindow& window);
void saveWindowSettings(const PopoutWindow& window, void* hwnd);
