// The window settings file on disk: path, load and whole-file save. Runs on
// window threads; two windows may load or save at the same moment, so readers
// allow the file to be replaced and every save replaces it in one step.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "core/guard.h"
#include "window/window_placement_win32.h"
#include "window/overlay_settings.h"
#include "window/window_settings_file.h"

namespace {

constexpr DWORD kPathBufferChars = 260;
constexpr int kReplaceAttempts = 200;
// At most a second in all: a scanner may hold the file that long, and only
// the file waits (the close is visible before, a new window reads after).
constexpr DWORD kReplaceRetryMs = 5;

// One save at a time in this process: a save removes the temporary files
// that no save of its own is writing.
std::mutex saveMutex;

// At most one byte more than a file may hold, so a larger file shows as one
// and is not read on. Opened with delete sharing, so a save that replaces the
// file is not refused while another window is reading it. False when the
// file cannot be opened.
bool readBounded(const std::wstring& path, std::vector<char>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.resize(kSettingsFileLimit + 1);
  size_t got = 0;
  DWORD read = 0;
  while (got < bytes.size() &&
         ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read, nullptr) &&
         read > 0) {
    got += read;
  }
  CloseHandle(file);
  bytes.resize(got);
  return true;
}

// Leftovers of saves that never finished (the game was ended during one):
// files of the temporary names' own pattern, in the settings file's folder.
// Called under saveMutex, so none of them is a save of this process under
// way; one that another program holds open stays.
void removeLeftoverTemporaries(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileExW((folder + L"~vn*.tmp").c_str(), FindExInfoBasic, &found,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        isTemporarySettingsName(found.cFileName)) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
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
// not be written whole is removed again. Not flushed to the disk: that may
// take seconds on a busy machine, and the close must not wait for it
// (flushWindowSettingsTo comes after).
bool writeWholeFile(const std::wstring& path, const std::string& bytes, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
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

// Writes bytes to a temporary file beside the file and replaces the file
// with it; saveMutex held. False, the file unchanged, on any failure.
bool replaceLocked(const std::wstring& path, const std::string& bytes) {
  removeLeftoverTemporaries(path);
  // A file the user made read-only is kept as it is. Replacing it by a move
  // would succeed (under Wine it does), though writing to it would not.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // a name too short for a temporary one beside it: written in place
  if (temporarySettingsPath(path, 0).empty()) return writeWholeFile(path, bytes, CREATE_ALWAYS);
  const std::wstring temporary = writeTemporary(path, bytes);
  if (temporary.empty()) return false;
  // The file cannot be replaced while a window (or a scanner) is reading it;
  // reads are short, so retry for a bounded while.
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      return true;
    }
    Sleep(kReplaceRetryMs);
  }
  DeleteFileW(temporary.c_str());
  return false;
}

constexpr int kReadWaitMs = 1000;

}  // namespace

std::wstring windowSettingsPath() {
  wchar_t module[kPathBufferChars] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, kPathBufferChars);
  return settingsPathFromModulePath(module, length, kPathBufferChars);
}

void loadWindowSettingsFrom(const std::wstring& path, PopoutWindow& window) {
  guarded([&] {  // out of memory: as if there were no file
    std::vector<char> bytes;
    if (path.empty()) return;
    {
      // a window closed just now is saved whole first
      std::lock_guard<std::mutex> lock(saveMutex);
      if (!readBounded(path, bytes)) return;
    }
    readWindowSettings(bytes.data(), bytes.size(), window);
  });
}

bool saveWindowSettingsTo(const std::wstring& path, const PopoutWindow& window,
                          const ScreenRect& outer, const std::function<void()>& whileLocked) {
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(saveMutex);
  if (whileLocked) whileLocked();
  std::string text = formatWindowSettings(window, outer);
  // the overlay's lines after the nine: as this process knows them, else as
  // the file holds them (the host may not have shown the overlay yet)
  OverlayPlacement overlay;
  bool overlayKnown = false;
  if (overlayState.overlayPlacementRead.load() == kPlacementRead) {
    std::lock_guard<std::mutex> placement(overlayState.overlayPlacementMutex);
    overlay = overlayState.overlayPlacement;
    overlayKnown = overlayState.overlayPlacementKnown;
  } else {
    std::vector<char> bytes;
    overlayKnown = readBounded(path, bytes) && readOverlayPlacement(bytes.data(), bytes.size(), overlay);
  }
  if (overlayKnown) text += formatOverlayPlacement(overlay);
  return replaceLocked(path, withCrLf(text));
}

bool saveOverlayPlacementTo(const std::wstring& path, const OverlayPlacement& placement) {
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(saveMutex);
  std::vector<char> bytes;
  if (!readBounded(path, bytes)) bytes.clear();
  return replaceLocked(path, withCrLf(withOverlayPlacement(bytes.data(), bytes.size(), placement)));
}

void loadOverlayPlacementFrom(const std::wstring& path, OverlayState& s) {
  int32_t unread = kPlacementUnread;
  if (!s.overlayPlacementRead.compare_exchange_strong(unread, kPlacementReading)) {
    // another thread reads it: a file of a few hundred bytes. Timed by the
    // clock: a Sleep(1) may last a whole scheduler tick (about 15 ms).
    const ULONGLONG until = GetTickCount64() + kReadWaitMs;
    while (s.overlayPlacementRead.load() != kPlacementRead && GetTickCount64() < until) Sleep(1);
    return;
  }
  guarded([&] {
    std::vector<char> bytes;
    OverlayPlacement placement;
    std::lock_guard<std::mutex> lock(saveMutex);  // not halfway through a save
    if (path.empty() || !readBounded(path, bytes) ||
        !readOverlayPlacement(bytes.data(), bytes.size(), placement))
      return;
    std::lock_guard<std::mutex> store(s.overlayPlacementMutex);
    if (s.overlayPlacementKnown) return;  // the player's own comes first
    s.overlayPlacement = placement;
    s.overlayPlacementKnown = true;
  });
  s.overlayPlacementRead.exchange(kPlacementRead);
}

void flushWindowSettingsTo(const std::wstring& path) {
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(file);
  CloseHandle(file);
}

void loadWindowSettings(PopoutWindow& window) { loadWindowSettingsFrom(windowSettingsPath(), window); }

void flushWindowSettings() { flushWindowSettingsTo(windowSettingsPath()); }

void saveWindowSettings(const PopoutWindow& window, void* hwnd, const std::function<void()>& whileLocked) {
  // the normal rectangle: one closed minimised or maximised reopens restored
  ScreenRect outer = {};
  if (!restoredWindowRect(static_cast<HWND>(hwnd), outer)) {
    if (whileLocked) whileLocked();
    return;
  }
  saveWindowSettingsTo(windowSettingsPath(), window, outer, whileLocked);
}

void loadOverlayPlacement() { loadOverlayPlacementFrom(windowSettingsPath(), overlayState); }
