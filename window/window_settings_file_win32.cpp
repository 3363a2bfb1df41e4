// The window settings file on disk: path, load and whole-file save. Runs on
// window threads; two windows may load or save at the same moment, so readers
// allow the file to be replaced and every save replaces it in one step.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>

#include "window/window_placement_win32.h"
#include "window/window_settings_file.h"

namespace {

constexpr DWORD kPathBufferChars = 260;
constexpr int kReplaceAttempts = 40;
constexpr DWORD kReplaceRetryMs = 5;  // at most 200 ms in all

// Opened for reading with delete sharing, so a save that replaces the file
// is not refused while another window is reading it.
std::FILE* openForReading(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_TEXT);
  if (fd == -1) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "rt");
  if (stream == nullptr) _close(fd);
  return stream;
}

// Text mode on disk: each "\n" becomes CR LF.
std::string withCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool writeWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  return ok;
}

// Unique per save, so two windows saving at once never share a temporary file.
std::wstring temporaryPathFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  wchar_t suffix[48];
  swprintf(suffix, 48, L".%lx.%x.tmp", static_cast<unsigned long>(GetCurrentThreadId()),
           counter.fetch_add(1));
  return path + suffix;
}

}  // namespace

std::wstring windowSettingsPath() {
  wchar_t module[kPathBufferChars] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, kPathBufferChars);
  return settingsPathFromModulePath(module, length, kPathBufferChars);
}

void loadWindowSettingsFrom(const std::wstring& path, PopoutWindow& window) {
  if (path.empty()) return;
  std::FILE* file = openForReading(path);
  if (file == nullptr) return;
  readWindowSettings(file, window);
  std::fclose(file);
}

bool saveWindowSettingsTo(const std::wstring& path, const PopoutWindow& window,
                          const ScreenRect& outer) {
  if (path.empty()) return false;
  const std::wstring temporary = temporaryPathFor(path);
  if (!writeWholeFile(temporary, withCrLf(formatWindowSettings(window, outer)))) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The file cannot be replaced while a window (or a scanner) is reading it;
  // reads are short, so retry for a bounded while.
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    Sleep(kReplaceRetryMs);
  }
  DeleteFileW(temporary.c_str());
  return false;
}

void loadWindowSettings(PopoutWindow& window) { loadWindowSettingsFrom(windowSettingsPath(), window); }

void saveWindowSettings(const PopoutWindow& window, void* hwnd) {
  // the normal rectangle: one closed minimised or maximised reopens restored
  ScreenRect outer = {};
  if (!restoredWindowRect(static_cast<HWND>(hwnd), outer)) return;
  saveWindowSettingsTo(windowSettingsPath(), window, outer);
}
