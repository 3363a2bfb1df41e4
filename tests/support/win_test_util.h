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

// A thread held up as it takes one kind of message from its queue, to play
// a window thread that is slow to get to it: install holdOnMessage as a
// WH_GETMESSAGE hook on that thread and set messageHold() first.
struct MessageHold {
  UINT message = 0;
  DWORD ms = 0;
};
inline MessageHold& messageHold() {
  static MessageHold hold;
  return hold;
}
inline LRESULT CALLBACK holdOnMessage(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && message->message == messageHold().message)
    Sleep(messageHold().ms);
  return CallNextHookEx(nullptr, code, wParam, lParam);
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
