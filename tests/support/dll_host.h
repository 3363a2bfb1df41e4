// Loads build/windows/VantorNative.dll (beside the test program) the way a
// host does: LoadLibrary, then exports by name through GetProcAddress.
#pragma once
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "vantor_native.h"

// Each DllHost holds one load of the library and gives it back when it ends,
// so tests that need a fresh library (first-use state, unload) get one.
struct DllHost {
  HMODULE module = nullptr;

  DllHost() = default;
  DllHost(const DllHost&) = delete;
  DllHost& operator=(const DllHost&) = delete;
  ~DllHost() { unload(); }

  bool load() {
    if (!module) module = LoadLibraryW(dllPath().c_str());
    return module != nullptr;
  }
  void unload() {
    if (module) FreeLibrary(module);
    module = nullptr;
  }
  template <class F>
  F fn(const char* name) const {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
  }
  static std::wstring dllPath() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir = dir.substr(0, dir.find_last_of(L"\\/") + 1);
    return dir + L"VantorNative.dll";
  }
};
#endif
