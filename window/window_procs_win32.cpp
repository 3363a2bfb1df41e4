// Window procedures of a pop-out window: the content window passes the mouse
// to its parent; the top-level window binds its record, tracks size, mouse and
// topmost state, and saves the settings on close. Window thread only.
#include "window/window_procs_win32.h"

#include <windowsx.h>

#include <cstdint>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "render/window_frame.h"
#include "window/window_settings_file.h"

namespace {

// The bound record. The window thread holds a reference to it for as long as
// the window can receive messages (see window_lifecycle_win32.cpp).
PopoutWindow* boundRecord(HWND hwnd) {
  return reinterpret_cast<PopoutWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void setTopmost(HWND hwnd, PopoutWindow* w, bool topmost) {
  SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE);
  if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
    CheckMenuItem(menu, kAlwaysOnTopCommand, MF_BYCOMMAND | (topmost ? MF_CHECKED : MF_UNCHECKED));
  }
  if (w) atomicStore(w->alwaysOnTop, topmost);
}

bool clientSize(HWND hwnd, int& width, int& height) {
  RECT rect = {};
  GetClientRect(hwnd, &rect);
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
  return width >= 1 && height >= 1;
}

void pushMouseEvent(PopoutWindow& w, int32_t kind, float x, float y, float value) {
  InputEvent event{kind, x, y, value};
  pushEvent(w.events, event);
}

void onMouseMove(HWND hwnd, PopoutWindow& w, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  atomicStore(w.mouseX, static_cast<float>(x));
  atomicStore(w.mouseY, static_cast<float>(y));
  int width = 0, height = 0;
  if (clientSize(hwnd, width, height)) {
    pushMouseEvent(w, kEventMouseMove, static_cast<float>(x) / width,
                   static_cast<float>(y) / height, 0.0f);
  }
}

void onButton(HWND hwnd, PopoutWindow& w, UINT message, LPARAM lParam) {
  const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  atomicStore(left ? w.leftButtonDown : w.rightButtonDown, down);
  int width = 0, height = 0;
  if (!clientSize(hwnd, width, height)) return;
  // held capture keeps a drag past the edge coming, with positions beyond 0..1
  if (down) {
    SetCapture(hwnd);
  } else {
    ReleaseCapture();
  }
  const int32_t kind = left ? (down ? kEventLeftDown : kEventLeftUp)
                            : (down ? kEventRightDown : kEventRightUp);
  pushMouseEvent(w, kind, static_cast<float>(GET_X_LPARAM(lParam)) / width,
                 static_cast<float>(GET_Y_LPARAM(lParam)) / height, 0.0f);
}

void onWheel(HWND hwnd, PopoutWindow& w, WPARAM wParam, LPARAM lParam) {
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  w.wheelDelta.fetch_add(delta);
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen pixels
  ScreenToClient(hwnd, &point);
  int width = 0, height = 0;
  float x = 0.0f, y = 0.0f;
  if (clientSize(hwnd, width, height)) {
    x = static_cast<float>(point.x) / width;
    y = static_cast<float>(point.y) / height;
  }
  pushMouseEvent(w, kEventWheel, x, y, static_cast<float>(delta) / 120.0f);
}

// The system suggests a rectangle at the new DPI; taking it resizes the
// client area, and WM_SIZE passes that on to the content window and the
// swap chain.
void onDpiChanged(HWND hwnd, PopoutWindow* w, WPARAM wParam, LPARAM lParam) {
  const int dpi = HIWORD(wParam);  // the same as the low word for a window
  if (w && dpi > 0) atomicStore(w->dpi, dpi);
  if (const auto* r = reinterpret_cast<const RECT*>(lParam)) {
    SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT frameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PopoutWindow* w = boundRecord(hwnd);
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const auto id = static_cast<int32_t>(reinterpret_cast<uintptr_t>(create->lpCreateParams));
      registryFindAndAct(id, [hwnd](PopoutWindow& record) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
        atomicStore(record.hwnd, static_cast<void*>(hwnd));
      });
      return 0;
    }
    case WM_SIZE:
      if (w) {
        if (HWND content = static_cast<HWND>(w->contentHwnd.load())) {
          const int width = LOWORD(lParam), height = HIWORD(lParam);
          SetWindowPos(content, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
          atomicStore(w->clientWidth, width);
          atomicStore(w->clientHeight, height);
        }
      }
      return 0;
    case WM_CLOSE: {
      // a close sent while this one waits for the render thread: one is enough
      if (w && !w->open.load()) return 0;
      if (w) {
        saveWindowSettings(*w, hwnd);
        atomicStore(w->open, false);
      }
      // The player sees it go at once; the swap chain is let go of while its
      // window still exists (see handOverWindowTargets).
      ShowWindow(hwnd, SW_HIDE);
      const TargetsHandOverRef handOver = w ? handOverWindowTargets(*w) : nullptr;
      // Closed for the host: its destroy returns now, while this thread
      // waits for a render event that the host's next frame may bring.
      if (w) signalWindowClosed(*w);
      awaitTargetsReleased(handOver);
      DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY:
      if (w) {
        atomicStore(w->open, false);  // destroyed without WM_CLOSE: no frame may start now
        releaseWindowTargets(*w);
        atomicStore(w->hwnd, nullptr);
      }
      PostQuitMessage(0);
      return 0;
    case WM_SYSCOMMAND:
      if (wParam != kAlwaysOnTopCommand) break;
      setTopmost(hwnd, w, (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0);
      return 0;
    case kSetTopmostMessage:
      setTopmost(hwnd, w, wParam != 0);
      return 0;
    case WM_MOUSEMOVE:
      if (!w) break;
      onMouseMove(hwnd, *w, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (!w) break;
      onButton(hwnd, *w, message, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      if (!w) break;
      onWheel(hwnd, *w, wParam, lParam);
      return 0;
    case WM_DPICHANGED:
      onDpiChanged(hwnd, w, wParam, lParam);
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      if (w) atomicStore(w->inSizeMove, message == WM_ENTERSIZEMOVE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK frameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return guardedOr<LRESULT>(0, [&] { return frameMessage(hwnd, message, wParam, lParam); });
}

LRESULT CALLBACK contentWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return guardedOr<LRESULT>(0, [&]() -> LRESULT {
    switch (message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MOUSEWHEEL:
        if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, message, wParam, lParam);
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  });
}
