// The library's own threads where the library cannot be unloaded from under
// them: a detached standard thread. Windows builds use
// core/library_thread_win32.cpp instead.
#ifndef _WIN32
#include "core/library_thread.h"

#include <thread>

bool startLibraryThread(void (*fn)(void*), void* arg) noexcept {
  try {
    std::thread(fn, arg).detach();
    return true;
  } catch (...) {
    return false;
  }
}
#endif
