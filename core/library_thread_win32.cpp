// The library's own threads on Windows: each holds a reference to the
// library from its start until FreeLibraryAndExitThread ends it.
#include <windows.h>

#include <new>

#include "core/library_thread.h"

namespace {

struct LibraryThreadStart {
  void (*fn)(void*);
  void* arg;
  HMODULE library;
};

DWORD WINAPI libraryThreadMain(LPVOID p) {
  LibraryThreadStart start = *static_cast<LibraryThreadStart*>(p);
  delete static_cast<LibraryThreadStart*>(p);
  try {
    start.fn(start.arg);
  } catch (...) {
  }
  FreeLibraryAndExitThread(start.library, 0);
  return 0;  // never reached
}

}  // namespace

bool startLibraryThread(void (*fn)(void*), void* arg) noexcept {
  HMODULE library = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&libraryThreadMain)), &library))
    return false;
  auto* start = new (std::nothrow) LibraryThreadStart{fn, arg, library};
  HANDLE thread = start ? CreateThread(nullptr, 0, libraryThreadMain, start, 0, nullptr) : nullptr;
  if (!thread) {
    delete start;
    FreeLibrary(library);  // not the last: the caller runs in the library
    return false;
  }
  CloseHandle(thread);
  return true;
}
