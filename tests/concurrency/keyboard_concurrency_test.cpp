// The overlay's keyboard with its two threads at once: the host sending text
// and keys through the exports, the render thread taking a frame's worth
// between them. Characters arrive in the order typed (a full queue may drop
// the newest, never reorder or repeat), and no key is left held.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ui_keyboard.h"
#include "overlay/overlay_state.h"
#include "vantor_native.h"

namespace {

TEST(OverlayKeyboard, HostAndRenderThreadsTogether) {
  KXPOPOUT_SetOverlayVisible(1);
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < 20000; ++i) {
      // characters beyond the BMP, sent as their pairs, some split over two calls
      const uint32_t cp = 0x10000 + uint32_t(i);
      const char16_t high = char16_t(0xD800 + ((cp - 0x10000) >> 10)), low = char16_t(0xDC00 + (cp & 0x3FF));
      if (i % 3 == 0) {
        const char16_t one[2] = {high, 0}, two[2] = {low, 0};
        KXPOPOUT_SendOverlayText(reinterpret_cast<const KXP_Char16*>(one));
        KXPOPOUT_SendOverlayText(reinterpret_cast<const KXP_Char16*>(two));
      } else {
        const char16_t pair[3] = {high, low, 0};
        KXPOPOUT_SendOverlayText(reinterpret_cast<const KXP_Char16*>(pair));
      }
      KXPOPOUT_SendOverlayKey(KXP_KEY_DOWN, 1);
      if (i % 2) KXPOPOUT_SendOverlayKey(KXP_KEY_DOWN, 0);
    }
    KXPOPOUT_SendOverlayKey(KXP_KEY_DOWN, 0);
    done = true;
  });
  uint32_t last = 0;
  int received = 0, disorder = 0;
  uint8_t held = 0;
  auto take = [&] {
    const UiKeyboardFrame k = takeUiInputFrame(overlayState.overlayKeys).keys;
    for (int i = 0; i < k.charCount; ++i) {
      if (k.chars[i] <= last) ++disorder;
      last = k.chars[i];
      ++received;
    }
    held = k.down;
  };
  while (!done.load()) take();
  host.join();
  for (int i = 0; i < 4 * kUiInputCapacity && overlayState.overlayKeys.count > 0; ++i) take();
  take();
  EXPECT_EQ(disorder, 0);
  EXPECT_GT(received, 0);
  EXPECT_EQ(held, 0) << "a key stayed held";
  KXPOPOUT_SetOverlayVisible(0);
}

}  // namespace
