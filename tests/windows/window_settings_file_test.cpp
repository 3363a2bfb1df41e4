// The settings file on disk through the real path code (beside this test
// program): CR LF lines, a decimal-comma C locale, a missing folder,
// concurrent saves that must always leave one whole version, and saves
// ended by killing their process.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/win_test_util.h"
#include "core/atomic_store.h"
#include "core/window_registry.h"
#include "window/window_settings.h"
#include "window/window_settings_file.h"
#include "window/window_record.h"

namespace {


// Tests saving and loading a pop-out window's settings against a real file, where share modes,
// attributes, path length and competing threads matter. SettingsFolder gives each test an empty
// Mods\Vantor folder and clears it afterwards. The tests fill a window record, save it with a
// ScreenRect, then compare the file's bytes or load them into a record. Counting the files after a
// save is how a leftover temporary file is noticed, so the folder must start out empty.
int filesIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return count;
}

// Deletes the plain files directly inside folder and leaves subfolders alone. Names are appended
// to folder as it stands, so it must end in a backslash.
void removeFilesIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // DeleteFileW refuses a read-only file, and the read-only test leaves one behind.
      SetFileAttributesW((folder + found.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// Mods\Vantor beside the test program, made for the test and removed after.
struct SettingsFolder : ::testing::Test {
  // Each path is built from the one before it, so these three must stay declared in this order.
  std::wstring mods = exeFolder() + L"Mods\\";
  std::wstring folder = mods + L"Vantor\\";
  std::wstring file = folder + L"popout_window.ini";
  void SetUp() override {
    removeAll();
    CreateDirectoryW(mods.c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void TearDown() override {
    // The locale belongs to the whole process, so the German one must not reach the next test.
    std::setlocale(LC_ALL, "C");
    removeAll();
  }
  void removeAll() {
    removeFilesIn(folder);  // read-only ones too
    // RemoveDirectoryW takes only empty folders: files go first, then the inner folder, then Mods,
    // which stays if it holds anything else.
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(mods.c_str());
  }
};

TEST_F(SettingsFolder, SavedUnderADecimalCommaLocaleWithCrLfAndLoadedBack) {
  ASSERT_EQ(windowSettingsPath(), file);
  const char* locale = std::setlocale(LC_ALL, "German_Germany.1252");
  ASSERT_NE(locale, nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  WindowRef saved = makeWindowRecord();
  atomicStore(saved->alwaysOnTop, true);
  atomicStore(saved->syncRotation, true);
  atomicStore(saved->mapRotation, 271.125f);
  atomicStore(saved->mapZoom, 812.25f);
  ASSERT_TRUE(saveWindowSettingsTo(windowSettingsPath(), *saved, ScreenRect{100, 120, 800, 620}));
  EXPECT_EQ(readBytes(file),
            "windowX=100\r\nwindowY=120\r\nwindowWidth=700\r\nwindowHeight=500\r\n"
            "alwaysOnTop=1\r\nfollowPlayer=0\r\nsyncRotation=1\r\nmapRotation=271.12\r\n"
            "mapZoom=812.2\r\n");
  EXPECT_EQ(filesIn(folder), 1) << "a temporary file was left behind";

  WindowRef loaded = makeWindowRecord();
  loadWindowSettings(*loaded);
  EXPECT_EQ(loaded->nativeWindow->windowX.load(), 100);
  EXPECT_EQ(loaded->nativeWindow->windowY.load(), 120);
  EXPECT_EQ(loaded->nativeWindow->windowWidth.load(), 700);
  EXPECT_EQ(loaded->nativeWindow->windowHeight.load(), 500);
  EXPECT_TRUE(loaded->alwaysOnTop.load());
  EXPECT_FALSE(loaded->followPlayer.load());
  EXPECT_TRUE(loaded->syncRotation.load());
  EXPECT_EQ(loaded->mapRotation.load(), 271.12f);
  EXPECT_EQ(loaded->mapZoom.load(), 812.2f);
  // a file written by hand with a comma is still read with a point only
  {
    std::ofstream out(file.c_str(), std::ios::binary);
    out << "mapZoom=7,5\r\n";
  }
  loadWindowSettings(*loaded);
  EXPECT_EQ(loaded->mapZoom.load(), 7.0f);
}

TEST_F(SettingsFolder, AMissingFolderMeansNothingSavedAndNothingRestored) {
  removeAll();
  WindowRef w = makeWindowRecord();
  atomicStore(w->mapZoom, 99.0f);
  EXPECT_FALSE(saveWindowSettingsTo(windowSettingsPath(), *w, ScreenRect{1, 2, 3, 4}));
  EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  loadWindowSettings(*w);
  EXPECT_EQ(w->mapZoom.load(), 99.0f);
  EXPECT_EQ(w->nativeWindow->windowX.load(), kNoSavedPosition);
  EXPECT_EQ(w->nativeWindow->windowWidth.load(), 900);
}

TEST_F(SettingsFolder, AReaderHoldingTheFileDelaysTheSaveButDoesNotLoseIt) {
  WindowRef w = makeWindowRecord();
  ASSERT_TRUE(saveWindowSettingsTo(file, *w, ScreenRect{0, 0, 10, 10}));
  HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread release([&] {
    Sleep(40);
    CloseHandle(reader);
  });
  atomicStore(w->mapZoom, 1.0f);
  EXPECT_TRUE(saveWindowSettingsTo(file, *w, ScreenRect{0, 0, 10, 10}));
  release.join();
  EXPECT_NE(readBytes(file).find("mapZoom=1.0\r\n"), std::string::npos);
  EXPECT_EQ(filesIn(folder), 1);
}

TEST_F(SettingsFolder, AFileThatStaysLockedIsLeftAsItWas) {
  WindowRef w = makeWindowRecord();
  ASSERT_TRUE(saveWindowSettingsTo(file, *w, ScreenRect{0, 0, 10, 10}));
  const std::string before = readBytes(file);
  HANDLE locked = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  atomicStore(w->mapZoom, 2.0f);
  EXPECT_FALSE(saveWindowSettingsTo(file, *w, ScreenRect{0, 0, 10, 10}));
  CloseHandle(locked);
  EXPECT_EQ(readBytes(file), before);
  EXPECT_EQ(filesIn(folder), 1) << "the temporary file was left behind";
}

TEST_F(SettingsFolder, AReadOnlyFileIsKeptByteForByte) {
  const std::string mine = "windowX=5\r\n; the player's own, made read-only\r\n";
  {
    std::ofstream out(file.c_str(), std::ios::binary);
    out << mine;
  }
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  WindowRef w = makeWindowRecord();
  EXPECT_FALSE(saveWindowSettingsTo(file, *w, ScreenRect{0, 0, 10, 10}));
  EXPECT_EQ(readBytes(file), mine);
  EXPECT_EQ(filesIn(folder), 1) << "a temporary file was left behind";
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

// Folders nested until the settings file's path is one character short of
// the path limit: the save must still land there, and nothing else.
TEST_F(SettingsFolder, APathAtTheLimitIsStillSaved) {
  struct Nested {  // removed deepest first, also when an assertion ends the test
    std::vector<std::wstring> folders;
    ~Nested() {
      for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        removeFilesIn(*it);
        RemoveDirectoryW(it->c_str());
      }
    }
  } nested;
  const size_t name = std::wstring(L"popout_window.ini").size();
  std::wstring deep = folder;
  while (deep.size() + name < MAX_PATH - 1) {
    const size_t room = MAX_PATH - 1 - name - deep.size();  // for names and backslashes
    deep += std::wstring(std::min<size_t>(room > 1 ? room - 1 : 1, 60), L'd') + L"\\";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << deep.size();
    nested.folders.push_back(deep);
  }
  const std::wstring longFile = deep + L"popout_window.ini";
  ASSERT_EQ(longFile.size(), static_cast<size_t>(MAX_PATH - 1));
  WindowRef w = makeWindowRecord();
  atomicStore(w->mapZoom, 321.5f);
  EXPECT_TRUE(saveWindowSettingsTo(longFile, *w, ScreenRect{1, 2, 3, 4}));
  EXPECT_NE(readBytes(longFile).find("mapZoom=321.5\r\n"), std::string::npos);
  EXPECT_EQ(filesIn(deep), 1);
}

// Writers save distinct versions while readers load: every read must be one
// whole version (all nine lines of the same writer), never a cut file.
TEST_F(SettingsFolder, ConcurrentSavesAlwaysLeaveOneWholeVersion) {
  constexpr int kWriters = 4, kSaves = 40;
  std::atomic<bool> writing{true};
  std::atomic<int> reads{0}, torn{0}, lost{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kWriters; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kSaves; ++i) {
        WindowRef w = makeWindowRecord();
        const int v = t * 1000 + i;
        atomicStore(w->mapZoom, static_cast<float>(v));
        if (!saveWindowSettingsTo(file, *w, ScreenRect{v, v, v + 500, v + 400})) lost.fetch_add(1);
      }
    });
  }
  std::thread reader([&] {
    while (writing.load()) {
      WindowRef w = makeWindowRecord();
      atomicStore(w->nativeWindow->windowX, -7);
      loadWindowSettings(*w);
      const int x = w->nativeWindow->windowX.load();
      Sleep(1);  // windows starting one after another, not a reader that never lets go
      if (x == -7) continue;  // not there yet, or being replaced
      reads.fetch_add(1);
      if (w->nativeWindow->windowY.load() != x || w->nativeWindow->windowWidth.load() != 500 ||
          w->nativeWindow->windowHeight.load() != 400 || w->mapZoom.load() != static_cast<float>(x)) {
        torn.fetch_add(1);
      }
    }
  });
  for (auto& t : writers) t.join();
  writing = false;
  reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(lost.load(), 0) << "saves given up while the reader was busy";
  EXPECT_EQ(filesIn(folder), 1) << "temporary files were left behind";
  const std::string last = readBytes(file);
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 9) << last;
}

int temporariesIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"~vn*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileW(find, &found));
  FindClose(find);
  return count;
}

// The game ended (TerminateProcess) at random points of its saves, twenty
// times: the file is one whole save every time, and the temporary file an
// ended save leaves is gone after the next save. The saves run in a child
// process of their own (tests/child/settings_saver.cpp), because ending a
// process in the middle of one is the point; nothing is tried twice.
TEST_F(SettingsFolder, KilledDuringSavesTheFileStaysWholeAndNoTemporariesPileUp) {
  const std::wstring saver = exeFolder() + L"settings_saver.exe";
  ASSERT_NE(GetFileAttributesW(saver.c_str()), INVALID_FILE_ATTRIBUTES);
  const unsigned seed = GetTickCount();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::srand(seed);
  int midSave = 0;  // kills that left a save's temporary file
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string eventName = "vn-settings-saver-" + std::to_string(GetCurrentProcessId());
    HANDLE firstSaved = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(firstSaved, nullptr);
    std::wstring line = L"\"" + saver + L"\" " + std::wstring(eventName.begin(), eventName.end());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const DWORD started = WaitForSingleObject(firstSaved, 20000);
    CloseHandle(firstSaved);
    if (started == WAIT_OBJECT_0) Sleep(static_cast<DWORD>(std::rand() % 40));
    TerminateProcess(pi.hProcess, 77);
    WaitForSingleObject(pi.hProcess, 5000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(started, WAIT_OBJECT_0) << "the saver never saved";
    EXPECT_EQ(code, 77u) << "a save failed";

    const std::string text = readBytes(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
    WindowRef w = makeWindowRecord();
    loadWindowSettings(*w);
    const int n = w->nativeWindow->windowX.load();
    EXPECT_GE(n, 1) << text;
    EXPECT_TRUE(w->nativeWindow->windowY.load() == n && w->nativeWindow->windowWidth.load() == 500 &&
                w->nativeWindow->windowHeight.load() == 400 && w->mapZoom.load() == static_cast<float>(n))
        << "not one whole save:\n" << text;
    const int temporaries = temporariesIn(folder);
    EXPECT_LE(temporaries, 1) << "temporary files pile up";
    if (temporaries == 1) ++midSave;
  }
  printf("a kill left a save's temporary file in %d of 20 rounds\n", midSave);
  WindowRef w = makeWindowRecord();
  ASSERT_TRUE(saveWindowSettingsTo(file, *w, ScreenRect{1, 2, 501, 402}));
  EXPECT_EQ(temporariesIn(folder), 0) << "the next save left a temporary file";
  EXPECT_EQ(filesIn(folder), 1);
}

}  // namespace
