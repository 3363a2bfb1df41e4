// The stand_in_engine program's demo mode: a pop-out window showing a rail
// map with status, lists and labels, and a game window carrying the in-game
// overlay. Runs on the program's main thread; frames on the engine's render thread.
#pragma once
#include "engine/stand_in_engine.h"

struct DemoOptions {
  int seconds = 0;          // 0: until the user closes a window
  bool scriptedDrag = false;  // drag the compass by window messages (no user at the screen)
};

// Expects the plug-in loaded; prints one line per polled event. Exit code.
int runDemo(StandInEngine& e, const DemoOptions& options);
