// Window procedures of a pop-out window: the content window passes the mouse
// and the keys to its parent; the top-level window binds its record, tracks size and
// topmost state, routes the pointer to the host or the interface (with the
// capture and the pointer's leaving), passes the keys and typed characters
// of a focused window to its interface; its close runs in
// window_close_win32.cpp. Window thread only.
#include "window/window_procs_win32.h"

#include <windowsx.h>

#include <cstdint>
#include <mutex>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/pointer_router.h"
#include "core/ui_keyboard.h"
#include "core/window_registry.h"
#include "window/native_window.h"
#include "window/window_close_win32.h"

namespace {

// The bound record, always one with its native window (WM_CREATE binds no
// other). The window thread holds a reference to it for as long as the
// window can receive messages (see window_thread_win32.cpp).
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

PointerQueues pointerQueues(PopoutWindow& w) { return PointerQueues{w.events, w.uiInput}; }

// A message's position in client pixels (signed, so a captured drag past the
// left or top edge stays negative) with the client size at this moment.
PointerAt pointerAt(HWND hwnd, int x, int y) {
  RECT rect = {};
  GetClientRect(hwnd, &rect);
  PointerAt at;
  at.x = static_cast<float>(x);
  at.y = static_cast<float>(y);
  at.width = rect.right - rect.left;
  at.height = rect.bottom - rect.top;
  return at;
}

// Asks to be told when the pointer leaves the content window (which covers
// the client area; the frame itself only sees the pointer while it holds the
// capture), unless that is asked already. Asked while the pointer is
// elsewhere, Wine watches nothing (Windows answers with WM_MOUSELEAVE at
// once), and the system drops the watch as it pleases: so every move asks
// whether it still stands.
void watchLeave(HWND hwnd, PopoutWindow& w) {
  HWND content = static_cast<HWND>(w.nativeWindow->contentHwnd.load());
  HWND watched = content ? content : hwnd;
  TRACKMOUSEEVENT now = {sizeof now, TME_QUERY, nullptr, 0};
  if (TrackMouseEvent(&now) && now.hwndTrack == watched && (now.dwFlags & TME_LEAVE)) return;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, watched, 0};
  TrackMouseEvent(&track);
}

void onMouseMove(HWND hwnd, PopoutWindow& w, LPARAM lParam) {
  watchLeave(hwnd, w);
  routePointerMove(w.nativeWindow->pointer, pointerQueues(w),
                   pointerAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
}

// Held while any button is, so a drag past the edge keeps coming, with
// positions beyond 0..1; let go with the last button.
void onButton(HWND hwnd, PopoutWindow& w, UINT message, LPARAM lParam) {
  const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  const CaptureChange capture =
      routePointerButton(w.nativeWindow->pointer, pointerQueues(w), left ? 0 : 1, down,
                         pointerAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  if (capture == CaptureChange::Take) {
    SetCapture(hwnd);
  } else if (capture == CaptureChange::Release) {
    // the gesture has ended already, so the WM_CAPTURECHANGED this sends finds nothing held
    if (GetCapture() == hwnd) ReleaseCapture();
    // the capture may have hidden the pointer's leaving: watch it again
    watchLeave(hwnd, w);
  }
}

void onWheel(HWND hwnd, PopoutWindow& w, WPARAM wParam, LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen pixels
  ScreenToClient(hwnd, &point);
  routePointerWheel(w.nativeWindow->pointer, pointerQueues(w), pointerAt(hwnd, point.x, point.y),
                    GET_WHEEL_DELTA_WPARAM(wParam));
}

// Keys reach only the window with the focus; one posted to a window without
// it (by anyone) is not the player's typing and is dropped as well.
bool hasFocus(HWND hwnd, const PopoutWindow& w) {
  HWND focus = GetFocus();
  HWND content = static_cast<HWND>(w.nativeWindow->contentHwnd.load());
  return focus != nullptr && (focus == hwnd || focus == content);
}

// True when the key is one the interface uses; the rest go to the default
// procedure (Alt+F4 and the system's own keys keep working).
bool onKey(HWND hwnd, PopoutWindow& w, WPARAM wParam, bool down) {
  UiKey key = UiKey::Escape;
  if (!uiKeyFromVirtualKey(static_cast<int>(wParam), &key)) return false;
  // a release always passes, so no key stays held for the interface
  if (down && !hasFocus(hwnd, w)) return true;
  const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(key));
  uint8_t& held = w.nativeWindow->keysHeld;
  held = static_cast<uint8_t>(down ? held | bit : held & ~bit);
  pushUiInput(w.uiInput, uiKey(key, down));
  return true;
}

// WM_CHAR brings a character outside the BMP as its two surrogates, one
// message each.
void onChar(HWND hwnd, PopoutWindow& w, WPARAM wParam) {
  if (!hasFocus(hwnd, w)) {
    w.nativeWindow->typed = Utf16Joiner{};
    return;
  }
  std::lock_guard<std::mutex> lock(w.uiInput.mutex);
  pushTypedUnitLocked(w.uiInput, w.nativeWindow->typed, static_cast<char16_t>(wParam));
}

// The focus gone, the system sends no key-up for keys still held.
void onFocusLost(PopoutWindow& w) {
  NativeWindow& n = *w.nativeWindow;
  n.typed = Utf16Joiner{};
  if (n.keysHeld == 0) return;
  std::lock_guard<std::mutex> lock(w.uiInput.mutex);
  for (int k = 0; k < kUiKeys; ++k)
    if (n.keysHeld & (1u << k)) pushUiInputLocked(w.uiInput, uiKey(static_cast<UiKey>(k), false));
  n.keysHeld = 0;
}

// The system suggests a rectangle at the new DPI; taking it resizes the
// client area, and WM_SIZE passes that on to the content window and the
// swap chain.
void onDpiChanged(HWND hwnd, PopoutWindow* w, WPARAM wParam, LPARAM lParam) {
  const int dpi = HIWORD(wParam);  // the same as the low word for a window
  if (w && dpi > 0) atomicStore(w->nativeWindow->dpi, dpi);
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
      // a record without a native window (the overlay's) has no window to be
      registryFindAndAct(id, [hwnd](PopoutWindow& record) {
        if (!record.nativeWindow) return;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
        atomicStore(record.nativeWindow->hwnd, static_cast<void*>(hwnd));
      });
      return 0;
    }
    case WM_SIZE:
      if (w) {
        if (HWND content = static_cast<HWND>(w->nativeWindow->contentHwnd.load())) {
          const int width = LOWORD(lParam), height = HIWORD(lParam);
          SetWindowPos(content, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
          atomicStore(w->clientWidth, width);
          atomicStore(w->clientHeight, height);
        }
      }
      return 0;
    case WM_CLOSE:
      closeFrameWindow(hwnd, w);
      return 0;
    case WM_DESTROY:
      frameWindowDestroyed(w);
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
    case WM_MOUSELEAVE:  // passed on by the content window
      if (!w) break;
      routePointerLeave(w->nativeWindow->pointer, pointerQueues(*w));
      return 0;
    case WM_CAPTURECHANGED:  // lParam: the window that has the capture now
      if (!w) break;
      if (reinterpret_cast<HWND>(lParam) != hwnd)
        routeCaptureLost(w->nativeWindow->pointer, pointerQueues(*w));
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!w || !onKey(hwnd, *w, wParam, message == WM_KEYDOWN)) break;
      return 0;
    case WM_CHAR:
      if (!w) break;
      onChar(hwnd, *w, wParam);
      return 0;
    case WM_KILLFOCUS:
      if (w) onFocusLost(*w);
      break;
    case WM_DPICHANGED:
      onDpiChanged(hwnd, w, wParam, lParam);
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      if (w) atomicStore(w->nativeWindow->inSizeMove, message == WM_ENTERSIZEMOVE);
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
      case WM_MOUSELEAVE:
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_KILLFOCUS:
        if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, message, wParam, lParam);
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  });
}
