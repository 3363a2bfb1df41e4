// Shared by the render tests: the stand-in engine with the plug-in linked in,
// and a pop-out record whose content window the test creates itself on its
// main thread (the window module's thread and procedures are not needed for
// a frame).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "imgui.h"
#include "plugin/engine_entry.h"
#include "core/window_registry.h"
#include "engine/stand_in_engine.h"
#include "render/device_resources.h"
#include "render/present_targets.h"
#include "render/ui_context.h"
#include "render/ui_shared.h"
#include "ui/ui_assert.h"
#include "window/window_record.h"

// 0xAABBGGRR as the textures and captures store it
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

inline PluginEntry linkedPlugin() {
  PluginEntry entry;
  entry.load = UnityPluginLoad;
  entry.unload = UnityPluginUnload;
  entry.getRenderEventFunc = KXPOPOUT_GetRenderEventFunc;
  return entry;
}

// A top-level window with a content child of the given client size; the
// record is registered under a fresh id.
struct TestWindow {
  HWND top = nullptr;
  HWND content = nullptr;
  int32_t id = 0;
  WindowRef record;

  void create(int width, int height, WNDPROC topProc = DefWindowProcW);
  void destroy();
};

// The shared UI's own context, current on this thread while a test reads
// it: the library leaves no context current between its calls.
struct UiOwnerCurrent {
  UiOwnerCurrent() { ImGui::SetCurrentContext(uiShared().owner); }
  ~UiOwnerCurrent() { ImGui::SetCurrentContext(nullptr); }
  UiOwnerCurrent(const UiOwnerCurrent&) = delete;
  UiOwnerCurrent& operator=(const UiOwnerCurrent&) = delete;
};

class RenderTest : public ::testing::Test {
 protected:
  StandInEngine& engine = standInEngine();
  int assertsBefore = 0;

  void SetUp() override {
    ASSERT_TRUE(engineStart(engine));
    engine.offerGraphics = engine.offerD3D11 = true;
    engineUseLinkedPlugin(engine, linkedPlugin());
    engine.renderEventFunc = RenderEventFunc;
    assertsBefore = uiAssertFailures();
  }
  void TearDown() override {
    releaseDeviceResources();
    EXPECT_EQ(uiAssertFailures(), assertsBefore);
  }
  // Runs on the render thread, as the engine would.
  void frame(const TestWindow& w) { ASSERT_TRUE(engineRenderEvent(engine, w.id)); }
};

// The X window Wine renders a child window's swap chain into (a child of a
// 1x1+-1+-1 window, of the client size), or "" if none.
std::string offscreenXWindow(int width, int height);
// Captures an X window's picture; pixels as 0xAABBGGRR, empty on failure.
std::vector<uint32_t> captureXWindow(const std::string& id, int width, int height);
// What a window of this client size presents now: `present` draws before
// each of up to four tries to find and capture its offscreen X window (Wine
// may remake it between the two). Empty when no try gave the whole picture,
// or once `present` failed an assertion.
std::vector<uint32_t> presentAndCapture(int width, int height, const std::function<void()>& present);
// The reference count of each object, in order.
std::vector<ULONG> refCounts(const std::vector<IUnknown*>& objects);
// Runs a Unix shell command under Wine; its exit code, -1 if not started.
int runUnix(const std::string& command, DWORD timeoutMs = 20000);
// Unix path of a fresh scratch directory for this test program.
std::string scratchDir();
