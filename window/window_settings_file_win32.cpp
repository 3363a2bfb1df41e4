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

// Writes bytes into a new file (CREATE_NEW: another save may own the name),
// or over the settings file in place (CREATE_ALWAYS). A new file that could
// not be written whole is removed again.
bool writeWholeFile(const std::wstring& path, const std::string& bytes, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  if (!ok && disposition == CREATE_NEW) DeleteFileW(path.c_str());
  return ok;
}

// Unique per save where it can be: thread and counter keep two windows
// saving at once apart, and CREATE_NEW settles a clash with a file of the
// same name.
std::wstring temporaryPathFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  const uint32_t tag = (static_cast<uint32_t>(GetCurrentThreadId()) << 16) ^ counter.fetch_add(1);
  return temporarySettingsPath(path, tag);
}

constexpr int kTemporaryNameAttempts = 8;

// The temporary file, written whole; empty when none could be made.
std::wstring writeTemporary(const std::wstring& path, const std::string& bytes) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring temporary = temporaryPathFor(path);
    if (writeWholeFile(temporary, bytes, CREATE_NEW)) return temporary;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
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
  // A file the user made read-only is kept as it is. Replacing it by a move
  // would succeed (under Wine it does), though writing to it would not.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const std::string bytes = withCrLf(formatWindowSettings(window, outer));
  // a name too short for a temporary one beside it: written in place
  if (temporarySettingsPath(path, 0).empty()) return writeWholeFile(path, bytes, CREATE_ALWAYS);
  const std::wstring temporary = writeTemporary(path, bytes);
  if (temporary.empty()) return false;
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
