// A host may unload the library and load it again (at another address): the
// window classes, which live under the executable, must then call the code
// that is loaded now, not the code that is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/dll_host.h"

namespace {

bool procInModule(WNDPROC proc, HMODULE module) {
  MEMORY_BASIC_INFORMATION info = {};
  if (!VirtualQuery(reinterpret_cast<void*>(proc), &info, sizeof info)) return false;
  return info.AllocationBase == module;
}

WNDPROC classProc(const wchar_t* name) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  return GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc) ? wc.lpfnWndProc : nullptr;
}

void openAndClose(const DllHost& host) {
  auto create = host.fn<int (*)(const wchar_t*, int, int)>("KXPOPOUT_CreateWindow");
  auto destroy = host.fn<void (*)(int)>("KXPOPOUT_DestroyWindow");
  ASSERT_TRUE(create && destroy);
  const int id = create(L"vn reload", 320, 240);
  ASSERT_NE(id, 0);
  // the content class is registered by the window thread once it runs
  for (int i = 0; i < 200 && !FindWindowExW(FindWindowW(L"VantorNative_FloatWindow", L"vn reload"),
                                            nullptr, L"VantorNative_Content", nullptr);
       ++i)
    Sleep(10);
  destroy(id);
  Sleep(200);  // let the window thread return out of the library
}

TEST(WindowClasses, FollowTheLibraryThroughAnUnloadAndReload) {
  ASSERT_EQ(GetModuleHandleW(L"VantorNative.dll"), nullptr) << "another test still holds the library";
  HMODULE firstBase = nullptr;
  {
    DllHost first;
    ASSERT_TRUE(first.load());
    firstBase = first.module;
    openAndClose(first);
  }
  ASSERT_EQ(GetModuleHandleW(L"VantorNative.dll"), nullptr);
  // keep the old place taken, so the library must load elsewhere
  void* hold = VirtualAlloc(firstBase, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
  DllHost second;
  ASSERT_TRUE(second.load());
  EXPECT_NE(second.module, firstBase);
  openAndClose(second);
  EXPECT_TRUE(procInModule(classProc(L"VantorNative_FloatWindow"), second.module));
  EXPECT_TRUE(procInModule(classProc(L"VantorNative_Content"), second.module));
  second.unload();
  if (hold) VirtualFree(hold, 0, MEM_RELEASE);
}

}  // namespace
