// bench_settings.exe DLL... : what the settings file costs KXPOPOUT_CreateWindow
// on the host's thread, for each given build of the library, side by side in
// one run: the file the library writes, one of 400 MB and one of 900 MB
// (zeros after the nine lines, sparse on disk) and 50 MB on one line. The
// builds take turns, each loaded for its turn alone (the copies would share
// the executable's window classes), one create per file, the file written
// again before every create (a close replaces it). Prints per build and file the median create
// time, how many creates returned a window, the ratio to the first build,
// and the size GetWindowSize reports right after a create beside the client
// area. Single-threaded host; times from its steady clock.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include "bench_windows/bench_median.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycles = 5;
const char kNineLines[] =
    "windowX=150\r\nwindowY=160\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=0\r\n"
    "followPlayer=1\r\nsyncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n";

struct FileCase {
  const wchar_t* name;
  long long size;   // zeros after the lines up to this size; 0: the lines alone
  size_t lineTail;  // characters added to the last line
};
const FileCase kFiles[] = {
    {L"the library's own", 0, 0},
    {L"400 MB", 400LL << 20, 0},
    {L"900 MB", 900LL << 20, 0},
    {L"50 MB on one line", 0, 50u << 20},
};
constexpr int kFileCount = sizeof kFiles / sizeof kFiles[0];

struct Build {
  std::wstring path;
  HMODULE module = nullptr;
  int (*create)(const wchar_t*, int, int) = nullptr;
  void (*destroy)(int) = nullptr;
  void (*getSize)(int, int*, int*) = nullptr;
  std::vector<double> ms[kFileCount];
  int created[kFileCount] = {};
  int reportedW = 0, reportedH = 0, clientW = 0, clientH = 0;
};

std::wstring settingsFile() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  dir = dir.substr(0, dir.find_last_of(L'\\') + 1) + L"Mods\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  dir += L"Vantor\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir + L"popout_window.ini";
}

bool writeCase(const std::wstring& path, const FileCase& c) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  std::string bytes(kNineLines);
  if (c.lineTail) bytes.append(c.lineTail, '7');
  DWORD written = 0;
  bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  if (ok && c.size > static_cast<long long>(bytes.size())) {
    LARGE_INTEGER end;
    end.QuadPart = c.size;
    ok = SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f);
  }
  return CloseHandle(f) && ok;
}

void createOnce(Build& b, int fileIndex, const std::wstring& file) {
  if (!writeCase(file, kFiles[fileIndex])) {
    wprintf(L"cannot write the settings file\n");
    ExitProcess(1);
  }
  const auto started = Clock::now();
  const int id = b.create(L"bench settings", 500, 400);
  b.ms[fileIndex].push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  if (id == 0) return;
  ++b.created[fileIndex];
  if (fileIndex == 0) {
    int w = 0, h = 0;
    b.getSize(id, &w, &h);  // at once, as a host does
    RECT client = {};
    if (HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"bench settings")) GetClientRect(frame, &client);
    b.reportedW = w, b.reportedH = h, b.clientW = client.right, b.clientH = client.bottom;
  }
  b.destroy(id);
  // its close saves the file: done before the next case writes it
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (FindWindowW(L"VantorNative_FloatWindow", L"bench settings") && Clock::now() < until) Sleep(1);
  Sleep(50);
}

template <class F>
F exportOf(HMODULE m, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

bool load(Build& b) {
  b.module = LoadLibraryW(b.path.c_str());
  if (!b.module) return false;
  b.create = exportOf<decltype(b.create)>(b.module, "KXPOPOUT_CreateWindow");
  b.destroy = exportOf<decltype(b.destroy)>(b.module, "KXPOPOUT_DestroyWindow");
  b.getSize = exportOf<decltype(b.getSize)>(b.module, "KXPOPOUT_GetWindowSize");
  return b.create && b.destroy && b.getSize;
}

// Window threads hold the library until they end, an abandoned one after it
// read the whole file: gone before the next build registers its classes.
void unload(Build& b) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(b.module, path, MAX_PATH);
  FreeLibrary(b.module);
  b.module = nullptr;
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (GetModuleHandleW(path) && Clock::now() < until) Sleep(10);
  Sleep(100);  // a window thread returns out of it
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<Build> builds;
  for (int i = 1; i < argc; ++i) {
    Build b;
    b.path = argv[i];
    builds.push_back(std::move(b));
  }
  if (builds.empty()) {
    printf("usage: bench_settings DLL...\n");
    return 2;
  }
  const std::wstring file = settingsFile();
  for (int cycle = 0; cycle < kCycles; ++cycle)
    for (Build& b : builds) {
      if (!load(b)) {
        wprintf(L"cannot load %ls\n", b.path.c_str());
        return 1;
      }
      for (int f = 0; f < kFileCount; ++f) createOnce(b, f, file);
      unload(b);
    }
  DeleteFileW(file.c_str());
  for (int f = 0; f < kFileCount; ++f) {
    const double first = median(builds[0].ms[f]);
    for (const Build& b : builds) {
      const double m = median(b.ms[f]);
      wprintf(L"%ls, %ls: CreateWindow median %.1f ms of %d (max %.1f), %d made a window, %.3fx the first\n",
              b.path.c_str(), kFiles[f].name, m, int(b.ms[f].size()),
              *std::max_element(b.ms[f].begin(), b.ms[f].end()), b.created[f], first > 0 ? m / first : 0.0);
    }
  }
  for (const Build& b : builds)
    wprintf(L"%ls: GetWindowSize right after create %dx%d, client area %dx%d\n", b.path.c_str(), b.reportedW,
            b.reportedH, b.clientW, b.clientH);
  return 0;
}
