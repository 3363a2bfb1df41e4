// KXPOPOUT_SetTheme: the host's palette and theme index. Host thread.
#include <cstring>

#include "core/guard.h"
#include "theme/theme_state.h"
#include "vantor_native.h"

// Hands the host's palette and theme index to setTheme through a local copy, inside guarded.
static_assert(sizeof(KXP_ThemePalette) == sizeof(ThemePalette),
              "the host's palette and ThemePalette share one layout");

extern "C" void KXPOPOUT_SetTheme(const KXP_ThemePalette* palette, int themeIndex) {
  guarded([&] {
    if (palette == nullptr) return;
    ThemePalette copy;
    // The asserted equal sizes keep this copy within both structs.
    std::memcpy(&copy, palette, sizeof copy);
    setTheme(&copy, themeIndex);
  });
}
