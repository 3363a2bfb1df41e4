// The overlay window's placement across sessions, through the built DLL: the
// player drags and sizes it, and a second process (this program again, its
// disabled second-session case) shows it there, inside a smaller game
// picture too; a file in the old format (the window's nine lines only) is
// still read, and keeps its lines.
#include <windows.h>

#include <cstdio>
#include <string>

#include "windows/overlay_dll_fixture.h"

namespace {

const char kNineLines[] =
    "windowX=150\r\nwindowY=160\r\nwindowWidth=610\r\nwindowHeight=430\r\nalwaysOnTop=1\r\n"
    "followPlayer=1\r\nsyncRotation=1\r\nmapRotation=45.50\r\nmapZoom=777.0\r\n";

const std::wstring kMods = exeFolder() + L"Mods\\";
const std::wstring kFolder = kMods + L"Vantor\\";
const std::wstring kFile = kFolder + L"popout_window.ini";
const std::wstring kReport = exeFolder() + L"overlay_second_session.txt";

bool writeFile(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

class OverlayAcrossSessions : public OverlayDllTest {
 protected:
  void SetUp() override {
    CreateDirectoryW(kMods.c_str(), nullptr);
    CreateDirectoryW(kFolder.c_str(), nullptr);
    OverlayDllTest::SetUp();
  }
  void TearDown() override {
    OverlayDllTest::TearDown();
    if (GetEnvironmentVariableW(L"VN_SECOND_SESSION", nullptr, 0) > 0) return;  // the parent's file
    // the overlay's lines would follow the next window's save in this program
    DeleteFileW(kFile.c_str());
    RemoveDirectoryW(kFolder.c_str());
    RemoveDirectoryW(kMods.c_str());
  }

  // Overlay frames in a picture of w by h; the image rectangle they drew,
  // which is the window's less its title bar.
  MapRect drawnIn(float w, float h) {
    MapRect r;
    for (int i = 0; i < 3; ++i) {
      x.SetOverlayInput(w, h, -1, -1, 0, 0, 0);
      frame();
    }
    x.GetOverlayMapView(&r.w, &r.h);
    x.SetOverlayInput(w, h, 0, 0, 0, 0, 0);
    float fx = 0, fy = 0;
    x.GetOverlayMouseMapPos(&fx, &fy);
    r.x = -fx * r.w;
    r.y = -fy * r.h;
    return r;
  }
  // A press at (fromX, fromY), moved in steps to (toX, toY), let go there.
  void drag(float fromX, float fromY, float toX, float toY) {
    input(fromX, fromY);
    frame();
    input(fromX, fromY, true);
    frame();
    for (int i = 1; i <= 4; ++i) {
      input(fromX + (toX - fromX) * i / 4, fromY + (toY - fromY) * i / 4, true);
      frame();
    }
    input(toX, toY);
    frame();
  }
  // This program again, running only the second session: the rectangle it
  // drew in a picture of w by h.
  bool secondSession(int w, int h, MapRect& drawn) {
    DeleteFileW(kReport.c_str());
    SetEnvironmentVariableW(L"VN_SECOND_SESSION", (std::to_wstring(w) + L"x" + std::to_wstring(h)).c_str());
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=OverlayAcrossSessions.DISABLED_SecondSession";
    // its output is not this run's: a summary line of it would count here
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    const bool started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    SetEnvironmentVariableW(L"VN_SECOND_SESSION", nullptr);
    if (!started) return false;
    const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string report = readBytes(kReport);
    DeleteFileW(kReport.c_str());
    return ended && code == 0 &&
           sscanf(report.c_str(), "%f %f %f %f", &drawn.x, &drawn.y, &drawn.w, &drawn.h) == 4;
  }
};

void expectRect(const MapRect& got, const MapRect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.5f) << what;
  EXPECT_NEAR(got.y, want.y, 0.5f) << what;
  EXPECT_NEAR(got.w, want.w, 0.5f) << what;
  EXPECT_NEAR(got.h, want.h, 0.5f) << what;
}

TEST_F(OverlayAcrossSessions, TheRectangleThePlayerLeftIsRestoredInASecondProcess) {
  ASSERT_TRUE(writeFile(kFile, kNineLines));
  const MapRect first = drawnIn(kDisplayW, kDisplayH);
  // an old-format file: the first-use place, 80, 80, 720 by 480
  EXPECT_NEAR(first.x, 80.0f, 0.5f);
  EXPECT_NEAR(first.w, 720.0f, 0.5f);
  const float title = first.y - 80.0f;
  ASSERT_GT(title, 4.0f);

  // moved by its title bar, then sized smaller from its bottom-right corner
  drag(first.x + 100, 80 + title / 2, first.x + 100 - 40, 80 + title / 2 + 30);
  const float right = first.x - 40 + first.w - 1, bottom = 80 + 30 + title + first.h - 1;
  drag(right, bottom, right - 200, bottom - 150);
  const MapRect left = drawnIn(kDisplayW, kDisplayH);
  expectRect(left, MapRect{40, 110 + title, 520, first.h - 150}, "after the player's drags");

  enginePluginUnload(engine);  // the game ends: what is pending is written
  engineFreeDll(engine);
  const std::string saved = readBytes(kFile);
  EXPECT_EQ(saved.rfind(kNineLines, 0), 0u) << "the window's lines changed:\n" << saved;
  EXPECT_NE(saved.find("overlayX=40\r\noverlayY=110\r\noverlayWidth=520\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("overlayCollapsed=0\r\n"), std::string::npos) << saved;

  MapRect again;
  ASSERT_TRUE(secondSession(kDisplayW, kDisplayH, again));
  expectRect(again, left, "in a second process");
  // a smaller game picture: moved in until it fits
  MapRect inside;
  ASSERT_TRUE(secondSession(500, 400, inside));
  expectRect(inside, MapRect{0, 70 + title, 500, first.h - 150}, "in a 500 by 400 picture");
}

// Only as the child of the case above, which starts this program again to
// run it; hence DISABLED_, so that the suite itself never runs it. The next
// game session is a new process, and only a new process proves the place
// came from the file: a load of the library again in this process may find
// it still loaded (a thread that outlives the unload holds it), with the
// overlay's place still in memory. The case above fails whenever this one
// does.
TEST_F(OverlayAcrossSessions, DISABLED_SecondSession) {
  wchar_t size[32] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"VN_SECOND_SESSION", size, 32), 0u);
  int w = 0, h = 0;
  ASSERT_EQ(swscanf(size, L"%dx%d", &w, &h), 2);
  const MapRect r = drawnIn(float(w), float(h));
  char line[128];
  snprintf(line, sizeof line, "%.2f %.2f %.2f %.2f", r.x, r.y, r.w, r.h);
  ASSERT_TRUE(writeFile(kReport, line));
}

}  // namespace
