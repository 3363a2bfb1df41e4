// The overlay window's placement across sessions, through the built DLL: the
// player drags and sizes it, and the next session (the library unloaded,
// gone from the process, and loaded afresh) shows it there, inside a smaller
// game picture too; a file in the old format (the window's nine lines only)
// is still read, and keeps its lines.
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
  // The next game session: the library unloaded and gone from the process,
  // so none of its state is left (its statics go with its image), then
  // loaded again as at the game's start; the rectangle it draws in a
  // picture of w by h.
  bool nextSession(float w, float h, MapRect& drawn) {
    if (engine.dll) {
      enginePluginUnload(engine);
      engineFreeDll(engine);
    }
    OverlayDllTest::TearDown();  // waits, bounded, until the library is gone
    if (GetModuleHandleW(L"VantorNative.dll")) return false;
    OverlayDllTest::SetUp();
    if (HasFatalFailure()) return false;
    drawn = drawnIn(w, h);
    return true;
  }
};

void expectRect(const MapRect& got, const MapRect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.5f) << what;
  EXPECT_NEAR(got.y, want.y, 0.5f) << what;
  EXPECT_NEAR(got.w, want.w, 0.5f) << what;
  EXPECT_NEAR(got.h, want.h, 0.5f) << what;
}

TEST_F(OverlayAcrossSessions, TheRectangleThePlayerLeftIsRestoredInTheNextSession) {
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
  ASSERT_TRUE(nextSession(kDisplayW, kDisplayH, again));
  expectRect(again, left, "in the next session");
  // a smaller game picture: moved in until it fits
  MapRect inside;
  ASSERT_TRUE(nextSession(500, 400, inside));
  expectRect(inside, MapRect{0, 70 + title, 500, first.h - 150}, "in a 500 by 400 picture");
}

}  // namespace
