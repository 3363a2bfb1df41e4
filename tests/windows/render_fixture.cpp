// Helpers of the render tests: test windows, and looking at what Wine put on
// the X server (xwininfo, ImageMagick's import), run as Unix programs.
#include "windows/render_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

void TestWindow::create(int width, int height, WNDPROC topProc) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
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
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  top = CreateWindowW(topClass, L"render test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  content = CreateWindowW(L"RenderTestContent", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                          top, nullptr, instance, nullptr);
  record = makePopoutWindow();
  record->hwnd = top;
  record->contentHwnd = content;
  record->clientWidth = width;
  record->clientHeight = height;
  id = drawWindowId();
  registryInsert(id, record);
}

void TestWindow::destroy() {
  if (record) {
    registryErase(id);
    if (record->renderTargetView) record->renderTargetView->Release();
    if (record->swapChain) record->swapChain->Release();
    record->renderTargetView = nullptr;
    record->swapChain = nullptr;
  }
  if (top) DestroyWindow(top);
  top = content = nullptr;
  record.reset();
}

int runUnix(const std::string& command, DWORD timeoutMs) {
  std::wstring cmd = L"Z:\\bin\\sh -c \"";
  for (char c : command) cmd += (c == '"') ? std::wstring(L"\\\"") : std::wstring(1, wchar_t(c));
  cmd += L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  DWORD code = DWORD(-1);
  if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return int(code);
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
  std::string dosPath = "Z:" + unixPath;
  for (char& c : dosPath) if (c == '/') c = '\\';
  std::ifstream in(dosPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string offscreenXWindow(int width, int height) {
  const std::string out = scratchDir() + "/tree.txt";
  if (runUnix("xwininfo -root -tree > " + out) != 0) return "";
  std::istringstream tree(readUnixFile(out));
  const std::string size = " " + std::to_string(width) + "x" + std::to_string(height) + "+";
  std::string line;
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

std::vector<uint32_t> captureXWindow(const std::string& id, int width, int height) {
  const std::string out = scratchDir() + "/capture.rgb";
  std::vector<uint32_t> pixels;
  if (runUnix("import -window " + id + " -depth 8 rgb:" + out) != 0) return pixels;
  const std::string bytes = readUnixFile(out);
  if (bytes.size() != size_t(width) * height * 3) return pixels;
  pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i * 3);
    pixels[i] = rgba(p[0], p[1], p[2]);
  }
  return pixels;
}
