// A pop-out window's thread with the library linked in, so the test can watch
// the record: the record a window is bound to is alive for every message the
// window gets, also when a stray WM_QUIT ends the thread's loop after the
// host's destroy gave up waiting and let go of its reference; and a thread
// that ends without WM_CLOSE still tells a later destroy that it is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>

#include "core/window_registry.h"
#include "support/win_test_util.h"
#include "vantor_native.h"
#include "window/native_window.h"

namespace {

constexpr UINT kHoldMessage = WM_APP + 77;

std::weak_ptr<PopoutWindow> watchedRecord;
HWND watchedFrame = nullptr;
std::atomic<int> frameDestroys{0}, destroysOnAFreedRecord{0};

// WH_CALLWNDPROC on the window thread: before the window procedure sees it.
LRESULT CALLBACK watchDestroy(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_DESTROY && message->hwnd == watchedFrame) {
    ++frameDestroys;
    if (watchedRecord.expired()) ++destroysOnAFreedRecord;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(WindowThreadEnd, AStrayQuitAfterDestroyGaveUpStillDestroysTheWindowOnALiveRecord) {
  const int id = KXPOPOUT_CreateWindow(L"vn stray quit", 400, 300);
  ASSERT_NE(id, 0);
  HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"vn stray quit");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(within(2000, [&] { return IsWindowVisible(frame) != FALSE; }));
  watchedRecord = registryFind(id);
  watchedFrame = frame;
  frameDestroys = 0;
  destroysOnAFreedRecord = 0;
  const DWORD threadId = GetWindowThreadProcessId(frame, nullptr);
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
  ASSERT_NE(thread, nullptr);
  messageHold() = MessageHold{kHoldMessage, 2600};  // past destroy's 2000 ms wait
  HHOOK hold = SetWindowsHookExW(WH_GETMESSAGE, holdOnMessage, nullptr, threadId);
  HHOOK watch = SetWindowsHookExW(WH_CALLWNDPROC, watchDestroy, nullptr, threadId);
  ASSERT_NE(hold, nullptr);
  ASSERT_NE(watch, nullptr);

  // held up, then a WM_QUIT from elsewhere ahead of destroy's WM_CLOSE
  PostMessageW(frame, kHoldMessage, 0, 0);
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  KXPOPOUT_DestroyWindow(id);  // gives up waiting: only the thread holds the record now

  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(frameDestroys.load(), 1);
  EXPECT_EQ(destroysOnAFreedRecord.load(), 0) << "WM_DESTROY reached a record already freed";
  EXPECT_TRUE(watchedRecord.expired()) << "the thread kept the record past its end";
  UnhookWindowsHookEx(watch);
  UnhookWindowsHookEx(hold);
  CloseHandle(thread);
  watchedFrame = nullptr;
}

// A WM_QUIT from elsewhere (another library's PostQuitMessage on this
// thread, say) ends the loop before any WM_CLOSE: the window is destroyed on
// the way out, and the host's destroy must not wait its whole bound for it.
TEST(WindowThreadEnd, AQuitWithoutCloseLeavesNothingForDestroyToWaitFor) {
  const int id = KXPOPOUT_CreateWindow(L"vn quit without close", 400, 300);
  ASSERT_NE(id, 0);
  HWND frame = FindWindowW(L"VantorNative_FloatWindow", L"vn quit without close");
  ASSERT_NE(frame, nullptr);
  const WindowRef record = registryFind(id);
  ASSERT_TRUE(record);
  HANDLE closed = static_cast<HANDLE>(record->nativeWindow->closedEvent.get());
  const DWORD threadId = GetWindowThreadProcessId(frame, nullptr);
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
  ASSERT_NE(thread, nullptr);

  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_OBJECT_0) << "the thread ended without saying so";
  const ULONGLONG before = GetTickCount64();
  KXPOPOUT_DestroyWindow(id);
  EXPECT_LT(GetTickCount64() - before, 1000u) << "destroy waited for a thread that had ended";
  EXPECT_FALSE(registryFind(id));
  CloseHandle(thread);
}

}  // namespace
