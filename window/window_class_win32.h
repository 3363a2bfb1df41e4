// The pop-out windows' two window classes and the frame's dark look.
#pragma once
#include <windows.h>

// The executable's module: the classes are registered, and the windows
// created, under it.
HINSTANCE mainModule();

// Host thread: the frame window's class, registered once; false when it
// could not be.
bool ensureFrameClassRegistered();
// Window thread: the content window's class; a failed attempt leaves
// CreateWindowExW to fail.
void registerContentClass();

// Window thread: a dark title bar with round corners, and dark system menus
// where the host's process allows them.
void applyDarkFrame(HWND hwnd);
