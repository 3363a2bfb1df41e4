// A detached thread of the library's own. On Windows it holds a reference
// to the library until it has ended, so an unload meanwhile takes effect
// only then and never pulls the code from under it.
#pragma once

// Starts fn(arg) on a new thread; false when none could be started (fn is
// then not called).
bool startLibraryThread(void (*fn)(void*), void* arg) noexcept;
