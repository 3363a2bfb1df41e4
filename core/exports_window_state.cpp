// The per-window state exports: getters, simple setters, frame texture,
// status text and name lists. Host thread; each takes the registry lock only
// for its lookup.
#include <cstring>
#include <utility>

#include "core/atomic_store.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "core/glyph_demand.h"
#include "core/window_text.h"
#include "vantor_native.h"

namespace {

// Moves values between the host and a window's record: every export looks the record up by id and
// works through the reference it gets. Scalars pass through one atomic each, while texts and lists
// are converted into local storage first and enter the record under its own mutex. An unknown id
// makes a setter do nothing and a getter report fixed fallbacks. Bodies run inside guarded or
// guardedOr, so an exception such as a failed allocation ends the call without reaching the host.
const char16_t* asUtf16(const KXP_Char16* s) { return reinterpret_cast<const char16_t*>(s); }

// The version tells the menus' filters that their index of the list is old.
void replaceList(int id, const KXP_Char16* list, std::vector<TextSlot> PopoutWindow::*field,
                 uint32_t PopoutWindow::*version, std::mutex PopoutWindow::*mutex) {
  // Null leaves the stored list and its version as they were; it does not clear the menu.
  if (list == nullptr) return;
  WindowRef w = registryFind(id);
  if (!w) return;
  // Parsing allocates and walks the whole text, so it runs before the lock: the render thread
  // holds this mutex while it draws the menu's rows and should wait for no more than a swap.
  std::vector<TextSlot> fresh = parseNameList(asUtf16(list));
  // Marked before the list is published, so the demand already covers the names a frame can draw.
  // The size is only a bound; marking stops at the NUL.
  for (const TextSlot& slot : fresh) noteTextGlyphs(slot.text, sizeof slot.text);
  {
    std::lock_guard<std::mutex> lock((*w).*mutex);
    ((*w).*field).swap(fresh);
    // Raised under the same lock as the swap, so a reader holding the mutex never pairs a new list
    // with an old version. An identical list raises it too.
    ++((*w).*version);
  }
  // the old slots are freed here, outside the lock
}

// A null output is skipped: a fault there would be an access violation in
// the game, which no exception guard catches.
template <class T>
void report(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

extern "C" {

void KXPOPOUT_GetWindowSize(int id, int* width, int* height) {
  guarded([&] {
    WindowRef w = registryFind(id);
    // Read once, so both outputs follow the same answer; an unknown id and a closed window both
    // give 0 by 0.
    const bool open = w && w->open.load();
    report(width, open ? w->clientWidth.load() : 0);
    report(height, open ? w->clientHeight.load() : 0);
  });
}

// What tells a closed window from a minimised one, whose size is 0 by 0 too.
bool KXPOPOUT_IsWindowOpen(int windowId) {
  return guardedOr(false, [&] {
    WindowRef w = registryFind(windowId);
    return w && w->open.load();
  });
}

void KXPOPOUT_GetPersistedState(int id, int* followPlayer, int* syncRotation, float* mapRotation,
                                float* mapZoom) {
  guarded([&] {
    WindowRef w = registryFind(id);
    // Outputs are filled even without a record, so the host does not carry on with whatever its
    // variables held.
    if (!w) {
      report(followPlayer, 0);
      report(syncRotation, 0);
      report(mapRotation, 0.0f);
      report(mapZoom, 500.0f);
      return;
    }
    // There is no test of open here: a closed window's last values can be read for as long as the
    // registry finds its record.
    report(followPlayer, w->followPlayer.load() ? 1 : 0);
    report(syncRotation, w->syncRotation.load() ? 1 : 0);
    report(mapRotation, w->mapRotation.load());
    report(mapZoom, w->mapZoom.load());
  });
}

// The field must be a std::atomic member of PopoutWindow, as atomicStore takes nothing else. A
// float is stored as it came, NaN included, so range checks belong to whoever reads it.
#define VN_SIMPLE_SETTER(name, type, field)             \
  void name(int id, type value) {                       \
    guarded([&] {                                       \
      if (WindowRef w = registryFind(id)) atomicStore(w->field, value); \
    });                                                 \
  }

VN_SIMPLE_SETTER(KXPOPOUT_SetFollowPlayer, bool, followPlayer)
VN_SIMPLE_SETTER(KXPOPOUT_SetMapSyncPlayer, bool, syncRotation)
VN_SIMPLE_SETTER(KXPOPOUT_SetMapRotation, float, mapRotation)
VN_SIMPLE_SETTER(KXPOPOUT_SetMapZoom, float, mapZoom)
VN_SIMPLE_SETTER(KXPOPOUT_SetPanDisablesFollow, bool, panDisablesFollow)
VN_SIMPLE_SETTER(KXPOPOUT_SetRightClickRecenter, bool, rightClickRecenters)
VN_SIMPLE_SETTER(KXPOPOUT_SetTerravueInstalled, bool, terravueInstalled)
#undef VN_SIMPLE_SETTER

void KXPOPOUT_SetTerravueCaps(int id, bool capA, bool capB) {
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    atomicStore(w->terravueCapA, capA);
    atomicStore(w->terravueCapB, capB);
  });
}

void KXPOPOUT_SetTVState(int id, int flags, float flareScale, float junctionScale,
                         float trackWidthScale, float crossingScale) {
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    // These are separate atomics, not one snapshot: a frame that reads between two stores can see
    // the new flags with an old scale.
    atomicStore(w->terravueFlags, flags);
    atomicStore(w->terravueFlareScale, flareScale);
    atomicStore(w->terravueJunctionScale, junctionScale);
    atomicStore(w->terravueTrackWidthScale, trackWidthScale);
    atomicStore(w->terravueCrossingScale, crossingScale);
  });
}

void KXPOPOUT_SetIconCullingState(int id, bool hideCarsWhenZoomedOut, float cullThreshold,
                                  bool hideMuTrailingUnits, float locoIconBoost, bool showEotd,
                                  bool hideEotdWhenIconsVisible, float eotdDotSize) {
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    atomicStore(w->hideCarsWhenZoomedOut, hideCarsWhenZoomedOut);
    atomicStore(w->cullThreshold, cullThreshold);
    atomicStore(w->hideMuTrailingUnits, hideMuTrailingUnits);
    atomicStore(w->locoIconBoost, locoIconBoost);
    atomicStore(w->showEotd, showEotd);
    atomicStore(w->hideEotdWhenIconsVisible, hideEotdWhenIconsVisible);
    atomicStore(w->eotdDotSize, eotdDotSize);
  });
}

void KXPOPOUT_SetFrameTexture(int id, void* texture, float u0, float v0, float u1, float v1) {
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    // the rectangle first, so a frame that sees the texture sees its rectangle
    atomicStore(w->frameU0, u0);
    atomicStore(w->frameV0, v0);
    atomicStore(w->frameU1, u1);
    atomicStore(w->frameV1, v1);
    // The order helps only a reader that loads the texture before the rectangle. The pointer is
    // stored bare, with no reference taken here, and null is stored like any other value.
    atomicStore(w->frameTexture, texture);
  });
}

void KXPOPOUT_SetStatusText(int id, const KXP_Char16* text) {
  guarded([&] {
    if (text == nullptr) return;
    WindowRef w = registryFind(id);
    if (!w) return;
    char buffer[kStatusTextBytes];
    // Converted on the stack, so statusMutex is held for the copy alone and a frame copying the
    // text hardly waits.
    convertStatusText(asUtf16(text), buffer);
    noteTextGlyphs(buffer, sizeof buffer);
    std::lock_guard<std::mutex> lock(w->statusMutex);
    // Copies the full buffer, not just up to the NUL, so statusText needs room for
    // kStatusTextBytes.
    std::memcpy(w->statusText, buffer, sizeof buffer);
  });
}

void KXPOPOUT_SetLocoList(int id, const KXP_Char16* list) {
  guarded([&] {
    // The list, version and mutex must belong together; another list's mutex would compile just as
    // well and leave this list unguarded.
    replaceList(id, list, &PopoutWindow::locoList, &PopoutWindow::locoListVersion,
                &PopoutWindow::locoListMutex);
  });
}

void KXPOPOUT_SetLocationList(int id, const KXP_Char16* list) {
  guarded([&] {
    replaceList(id, list, &PopoutWindow::locationList, &PopoutWindow::locationListVersion,
                &PopoutWindow::locationListMutex);
  });
}

}  // extern "C"
