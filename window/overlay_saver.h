// The overlay's saver thread: writes the overlay's placement into the window
// settings file off the engine's threads, once the player has changed it,
// and reads it for the overlay when the engine's load did not.
// Started by the render thread's first request, ended by the engine's unload.
#pragma once

// Render thread: the store holds a new placement; written soon. Costs a
// signal (and, the first time in a process, the thread's start).
void requestOverlayPlacementSave();

// Render thread: the settings file is read for the overlay's placement soon,
// on the saver thread (kPlacementRead once done).
void requestOverlayPlacementRead();

// The engine's unload: what is pending is written, then the thread ends;
// waits for it at most 2000 ms. A later request starts a new one.
void stopOverlayPlacementSaver();
