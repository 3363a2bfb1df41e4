// Helpers of the render tests: test windows, and looking at what Wine put on
// the X server (xwininfo, ImageMagick's import), run as Unix programs.
#include "windows/render_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Puts up a real top-level window with a content child and fills in its record by hand, so frames
// can be drawn for it. The other half looks at the result from outside: presentAndCapture draws,
// offscreenXWindow searches the tree that xwininfo prints for a window of the right size, and
// captureXWindow turns import's raw bytes into pixels. Both programs go through runUnix and leave
// their output in scratchDir, which is read back through Wine's Z: drive. TestWindow::create has
// to come first, since it sets the handles, record and id that a frame and destroy rely on.
void TestWindow::create(int width, int height, WNDPROC topProc) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // A window class keeps the procedure of its first registration, and later registrations of the
  // same name fail. A custom procedure therefore needs its own class name, and that name serves
  // one such procedure per process.
  const wchar_t* topClass = topProc == DefWindowProcW ? L"RenderTestTop" : L"RenderTestTopProc";
  WNDCLASSW wc = {};
  wc.lpfnWndProc = topProc;
  wc.hInstance = instance;
  wc.lpszClassName = topClass;
  RegisterClassW(&wc);
  WNDCLASSW cc = {};
  cc.lpfnWndProc = DefWindowProcW;
  cc.hInstance = instance;
  cc.lpszClassName = L"RenderTestContent";
  RegisterClassW(&cc);
  RECT r = {0, 0, width, height};
  // Grows the client rectangle by frame and caption; left and top turn negative, so the outer size
  // is taken as a difference.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  top = CreateWindowW(topClass, L"render test", WS_OVERLAPPEDWINDOW, 40, 40,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  content = CreateWindowW(L"RenderTestContent", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                          top, nullptr, instance, nullptr);
  record = makeWindowRecord();
  record->nativeWindow->hwnd = top;
  record->nativeWindow->contentHwnd = content;
  record->clientWidth = width;
  record->clientHeight = height;
  id = drawWindowId();
  registryInsert(id, record);
}

// A second call does nothing, because the handles and the record are cleared at the end. A test
// may destroy its window early and leave the fixture's TearDown to call this again.
void TestWindow::destroy() {
  if (record) {
    registryErase(id);
    // as the library does: on the render thread while the window exists, so
    // Wine's render thread keeps drawing for the tests that follow
    PopoutWindow* w = record.get();
    engineOnRenderThread(standInEngine(), [w] {
      if (w->targets->renderTargetView) w->targets->renderTargetView->Release();
      if (w->targets->swapChain) w->targets->swapChain->Release();
      w->targets->renderTargetView = nullptr;
      w->targets->swapChain = nullptr;
    });
  }
  // This destroys the content child too, so both handles are cleared together.
  if (top) DestroyWindow(top);
  top = content = nullptr;
  record.reset();
}

static std::wstring dosPath(const std::string& unixPath) {
  std::wstring path = L"Z:";
  for (char c : unixPath) path += (c == '/') ? L'\\' : wchar_t(c);
  return path;
}

// Wine may report a Unix child as ended before it is: the command leaves its
// exit code in a marker file, which is waited for instead.
int runUnix(const std::string& command, DWORD timeoutMs) {
  static int serial = 0;
  // Process id and serial number keep a marker left by an earlier command from being taken for
  // this one's.
  const std::string marker =
      "/tmp/vn_render_done_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
  // The code is written under another name and then renamed, so the marker never appears half
  // written.
  const std::string full = command + "; echo $? > " + marker + ".tmp; mv " + marker + ".tmp " + marker;
  std::wstring cmd = L"Z:\\bin\\sh -c \"";
  for (char c : full) cmd += (c == '"') ? std::wstring(L"\\\"") : std::wstring(1, wchar_t(c));
  cmd += L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line, so it gets a writable, null-terminated copy.
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const std::wstring markerPath = dosPath(marker);
  const ULONGLONG start = GetTickCount64();
  while (GetFileAttributesW(markerPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() - start > timeoutMs) return -1;
    Sleep(10);
  }
  int code = -1;
  if (FILE* f = _wfopen(markerPath.c_str(), L"r")) {
    if (fscanf(f, "%d", &code) != 1) code = -1;
    fclose(f);
  }
  DeleteFileW(markerPath.c_str());
  return code;
}

std::string scratchDir() {
  static std::string dir;
  if (dir.empty()) {
    dir = "/tmp/vn_render_" + std::to_string(GetCurrentProcessId());
    runUnix("mkdir -p " + dir);
  }
  return dir;
}

static std::string readUnixFile(const std::string& unixPath) {
  std::ifstream in(dosPath(unixPath).c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

static std::string findOffscreenXWindow(int width, int height) {
  const std::string out = scratchDir() + "/tree.txt";
  if (runUnix("xwininfo -root -tree > " + out) != 0) return "";
  std::istringstream tree(readUnixFile(out));
  // The leading space and the trailing plus keep 172x96 from matching inside 1172x96 or 172x960.
  const std::string size = " " + std::to_string(width) + "x" + std::to_string(height) + "+";
  std::string line;
  // Indentation of the 1x1 parent whose children are being read, or npos outside such a subtree.
  // With a parent at indent 5, lines at 6 or more are its descendants, and a line at 5 or less
  // ends the subtree.
  size_t parentIndent = std::string::npos;
  std::string found;
  while (std::getline(tree, line)) {
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    if (line.find(" 1x1+-1+-1 ") != std::string::npos) {
      parentIndent = indent;
      continue;
    }
    if (parentIndent != std::string::npos && indent <= parentIndent) parentIndent = std::string::npos;
    if (parentIndent != std::string::npos && line.find(size) != std::string::npos)
      found = line.substr(indent, line.find(' ', indent) - indent);  // the newest one wins
  }
  return found;
}

// Wine makes (and may remake) the offscreen window after the first Present:
// look for a while before giving up.
std::string offscreenXWindow(int width, int height) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string found = findOffscreenXWindow(width, height);
    if (!found.empty()) return found;
    Sleep(100);
  }
  return "";
}

std::vector<uint32_t> presentAndCapture(int width, int height, const std::function<void()>& present) {
  std::vector<uint32_t> shot;
  // A capture has either no pixels or width * height of them, so the size alone tells whether to
  // try again.
  for (int attempt = 0; attempt < 4 && shot.size() != size_t(width) * height; ++attempt) {
    present();
    if (::testing::Test::HasFatalFailure()) return std::vector<uint32_t>();
    const std::string xid = offscreenXWindow(width, height);
    if (!xid.empty()) shot = captureXWindow(xid, width, height);
  }
  return shot;
}

std::vector<ULONG> refCounts(const std::vector<IUnknown*>& objects) {
  std::vector<ULONG> counts;
  for (IUnknown* o : objects) counts.push_back(engineRefCount(o));
  return counts;
}

std::vector<uint32_t> captureXWindow(const std::string& id, int width, int height) {
  const std::string out = scratchDir() + "/capture.rgb";
  std::vector<uint32_t> pixels;
  if (runUnix("import -window " + id + " -depth 8 rgb:" + out) != 0) return pixels;
  const std::string bytes = readUnixFile(out);
  // The offscreen window's parent sits at -1,-1: import gets only the part on
  // the root, without the top row and left column.
  int shift = 0;
  // For 172x96, a clipped capture has 171 * 95 * 3 = 48735 bytes and a whole one 172 * 96 * 3 =
  // 49536. Any other length counts as failure.
  if (bytes.size() == size_t(width - 1) * (height - 1) * 3) shift = 1;
  else if (bytes.size() != size_t(width) * height * 3) return pixels;
  const int w = width - shift, h = height - shift;
  pixels.assign(size_t(width) * height, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + (size_t(y) * w + x) * 3);
      // In a clipped capture the first pixel read belongs at (1, 1); row 0 and column 0 keep the
      // value 0.
      pixels[size_t(y + shift) * width + x + shift] = rgba(p[0], p[1], p[2]);
    }
  return pixels;
}
