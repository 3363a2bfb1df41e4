// The window settings file on disk: its path beside the host executable,
// loading it into a record, and saving it whole (a temporary file replaces
// the old one in one step). Window threads; Windows only.
#pragma once
#include <functional>
#include <string>

#include "core/popout_window.h"
#include "overlay/overlay_state.h"
#include "window/window_settings.h"

// "<folder of the host executable>\Mods\Vantor\popout_window.ini", or empty
// when the executable's path does not fit the path buffer.
std::wstring windowSettingsPath();

// Leaves every field unchanged when the file cannot be opened or is larger
// than kSettingsFileLimit (only that much and a byte are read).
void loadWindowSettingsFrom(const std::wstring& path, PopoutWindow& window);
// Writes the nine lines (CR LF) to a temporary file in the same folder, whose
// name is no longer than the file's own, then replaces the file with it (a
// file name too short for that is written in place). First removes the
// temporary files that saves ended midway (the game killed) left there. A
// read-only file is left alone. False, and the file unchanged, on any failure.
// Waits for no disk: other programs see the new file at once, and
// flushWindowSettingsTo puts it on the disk later.
// The overlay's lines follow the nine when the overlay's placement is known
// (read from the file before, or set by the player). whileLocked runs once
// no other save of this process can come between it and this one, and no
// window can read the file until this one is done.
bool saveWindowSettingsTo(const std::wstring& path, const PopoutWindow& window,
                          const ScreenRect& outer, const std::function<void()>& whileLocked = {});
// Replaces the overlay's lines of the file, every other line kept; the same
// replacement in one step, the same failures.
bool saveOverlayPlacementTo(const std::wstring& path, const OverlayPlacement& placement);
// Reads the overlay's placement into the state once per process (the first
// caller; another caller meanwhile waits for it, at most a second). A
// placement the player made before is kept.
void loadOverlayPlacementFrom(const std::wstring& path, OverlayState& state);
// Puts the file on the disk; may wait for it, so it comes once nothing else
// waits for the window thread.
void flushWindowSettingsTo(const std::wstring& path);

// The same on the real path and the real window.
void loadWindowSettings(PopoutWindow& window);
void saveWindowSettings(const PopoutWindow& window, void* hwnd,
                        const std::function<void()>& whileLocked = {});
void loadOverlayPlacement();
void flushWindowSettings();
