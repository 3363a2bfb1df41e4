// Small helpers shared by the Windows tests: the test program's folder, a
// file's bytes, and a bounded wait for a condition.
#pragma once
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::wstring exeFolder() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

inline std::string readBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Waits (bounded) until done() holds.
template <class F>
bool within(int ms, F done) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    Sleep(5);
  }
  return done();
}
