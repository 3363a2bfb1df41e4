// Test-only exports of the Mono test's library: they read back what the host
// exports stored (raw bytes for flags, so a `true` that arrives as anything
// but 1 shows) and put events into the queues, as the window and render
// threads would. Built only into the test library, never into the DLL.
#include <cstring>
#include <mutex>

#include "core/atomic_store.h"
#include "core/input_event_queue.h"
#include "core/window_registry.h"
#include "labels/track_label_data.h"
#include "overlay/overlay_state.h"
#include "theme/theme_palette.h"
#include "theme/theme_state.h"

namespace {

unsigned char rawByte(const std::atomic<bool>& flag) {
  const bool value = flag.load();
  unsigned char byte = 0;
  std::memcpy(&byte, &value, 1);
  return byte;
}

// A copy of the window's current label set (empty when it has none).
TrackLabelSet currentLabels(PopoutWindow& w) {
  const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(w);
  return set ? *set : TrackLabelSet{};
}

int copyText(const char* text, char* out, int capacity) {
  const int n = static_cast<int>(std::strlen(text));
  if (out && capacity > 0) {
    const int copied = n < capacity - 1 ? n : capacity - 1;
    std::memcpy(out, text, copied);
    out[copied] = '\0';
  }
  return n;
}

}  // namespace

extern "C" {

// Flag bytes of a window in this order: followPlayer, syncRotation,
// panDisablesFollow, rightClickRecenters, terravueInstalled, terravueCapA,
// terravueCapB, hideCarsWhenZoomedOut, hideMuTrailingUnits, showEotd,
// hideEotdWhenIconsVisible, trackLabelsEnabled, then the nine style switches
// in argument order, then hideOverlaps. Returns how many, 0 for an unknown id.
int VNTEST_WindowFlags(int id, unsigned char* out, int capacity) {
  WindowRef w = registryFind(id);
  if (!w) return 0;
  const TrackLabelStyle& s = w->trackLabelStyle;
  const std::atomic<bool>* flags[] = {
      &w->followPlayer, &w->syncRotation, &w->panDisablesFollow, &w->rightClickRecenters,
      &w->terravueInstalled, &w->terravueCapA, &w->terravueCapB, &w->hideCarsWhenZoomedOut,
      &w->hideMuTrailingUnits, &w->showEotd, &w->hideEotdWhenIconsVisible, &w->trackLabelsEnabled,
      &s.leaderLines, &s.spreadOverlapping, &s.parallelToTrack, &s.mergeSameName,
      &s.showRepairTracks, &s.showDieselStands, &s.showCoalLoaders, &s.showInterchanges,
      &s.avoidTrackLines, &s.hideOverlaps};
  const int n = static_cast<int>(sizeof(flags) / sizeof(flags[0]));
  for (int i = 0; i < n && i < capacity; ++i) out[i] = rawByte(*flags[i]);
  return n;
}

// Scalars of a window in this order: mapRotation, mapZoom, frameU0, frameV0,
// frameU1, frameV1, cullThreshold, locoIconBoost, eotdDotSize,
// terravueFlareScale, terravueJunctionScale, terravueTrackWidthScale,
// terravueCrossingScale, then the eight style numbers in argument order.
// *flags gets terravueFlags, *texture the frame texture.
int VNTEST_WindowNumbers(int id, float* out, int capacity, int* flags, void** texture) {
  WindowRef w = registryFind(id);
  if (!w) return 0;
  const TrackLabelStyle& s = w->trackLabelStyle;
  const float values[] = {
      w->mapRotation.load(), w->mapZoom.load(), w->frameU0.load(), w->frameV0.load(),
      w->frameU1.load(), w->frameV1.load(), w->cullThreshold.load(), w->locoIconBoost.load(),
      w->eotdDotSize.load(), w->terravueFlareScale.load(), w->terravueJunctionScale.load(),
      w->terravueTrackWidthScale.load(), w->terravueCrossingScale.load(), s.fontSizeMax.load(),
      s.lineWeight.load(), s.hideBeyond.load(), s.mergeBeyond.load(), s.industryBeyond.load(),
      s.utilityHideBeyond.load(), s.hideAllBeyond.load(), s.fontSizeMin.load()};
  const int n = static_cast<int>(sizeof(values) / sizeof(values[0]));
  for (int i = 0; i < n && i < capacity; ++i) out[i] = values[i];
  *flags = w->terravueFlags.load();
  *texture = w->frameTexture.load();
  return n;
}

// UTF-8 text of a window: what 0 the status line, 1 loco entry `index`,
// 2 location entry `index`, 3 the name of label `index`. Returns its byte
// length, or -1 when there is no such text.
int VNTEST_WindowText(int id, int what, int index, char* out, int capacity) {
  WindowRef w = registryFind(id);
  if (!w) return -1;
  if (what == 0) {
    std::lock_guard<std::mutex> lock(w->statusMutex);
    return copyText(w->statusText, out, capacity);
  }
  if (what == 1 || what == 2) {
    std::mutex& m = what == 1 ? w->locoListMutex : w->locationListMutex;
    const std::vector<TextSlot>& list = what == 1 ? w->locoList : w->locationList;
    std::lock_guard<std::mutex> lock(m);
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    return copyText(list[index].text, out, capacity);
  }
  if (what == 3) {
    const TrackLabelSet labels = currentLabels(*w);
    if (index < 0 || index >= static_cast<int>(labels.labels.size())) return -1;
    return copyText(labels.labels[index].name, out, capacity);
  }
  return -1;
}

// Entry counts of a window: loco list, location list, labels, track points.
void VNTEST_WindowCounts(int id, int* counts) {
  counts[0] = counts[1] = counts[2] = counts[3] = -1;
  WindowRef w = registryFind(id);
  if (!w) return;
  {
    std::lock_guard<std::mutex> lock(w->locoListMutex);
    counts[0] = static_cast<int>(w->locoList.size());
  }
  {
    std::lock_guard<std::mutex> lock(w->locationListMutex);
    counts[1] = static_cast<int>(w->locationList.size());
  }
  const TrackLabelSet labels = currentLabels(*w);
  counts[2] = static_cast<int>(labels.labels.size());
  counts[3] = static_cast<int>(labels.pointX.size());
}

// Label `index`: x, y, angle, scale into values; firstPoint, pointCount into
// runs. Track point `index` (when below the point count): its x, y into point.
int VNTEST_Label(int id, int index, float* values, int* runs, float* point) {
  WindowRef w = registryFind(id);
  if (!w) return 0;
  const TrackLabelSet labels = currentLabels(*w);
  if (index >= 0 && index < static_cast<int>(labels.pointX.size())) {
    point[0] = labels.pointX[index];
    point[1] = labels.pointY[index];
  }
  if (index < 0 || index >= static_cast<int>(labels.labels.size())) return 0;
  const TrackLabel& l = labels.labels[index];
  values[0] = l.x;
  values[1] = l.y;
  values[2] = l.angle;
  values[3] = l.scale;
  runs[0] = l.firstPoint;
  runs[1] = l.pointCount;
  return 1;
}

// The palette as stored (36 floats); returns the theme index.
int VNTEST_Theme(float* rgba) {
  std::lock_guard<std::mutex> lock(themeMutex);
  std::memcpy(rgba, &themePalette, sizeof(ThemePalette));
  return themeIndex.load();
}

// Overlay scalars in this order: overlayAlpha, overlayMapAlpha,
// overlayBgAlpha, u0, v0, u1, v1, displayWidth, displayHeight, mouseX,
// mouseY, overlayUiScale. ints: visible, leftDown, rightDown (raw bytes),
// wheelDelta.
void VNTEST_Overlay(float* values, int* ints, void** textures) {
  const OverlayState& s = overlayState;
  const float v[] = {s.overlayAlpha.load(), s.overlayMapAlpha.load(), s.overlayBgAlpha.load(),
                     s.overlayMapU0.load(), s.overlayMapV0.load(), s.overlayMapU1.load(),
                     s.overlayMapV1.load(), s.overlayDisplayWidth.load(),
                     s.overlayDisplayHeight.load(), s.overlayMouseX.load(), s.overlayMouseY.load(),
                     s.overlayUiScale.load()};
  std::memcpy(values, v, sizeof(v));
  ints[0] = rawByte(s.overlayVisible);
  ints[1] = rawByte(s.overlayLeftDown);
  ints[2] = rawByte(s.overlayRightDown);
  ints[3] = s.overlayWheelDelta.load();
  textures[0] = s.overlayMapTexture.load();
  textures[1] = s.overlayDeviceTexture.load();
}

// Takes one interface frame of the keys and text the host sent the overlay:
// the keys pressed and held (bit 1 << key, Esc first), the characters typed.
int VNTEST_OverlayKeys(int* masks, unsigned int* chars) {
  const UiKeyboardFrame k = takeUiInputFrame(overlayState.overlayKeys).keys;
  masks[0] = k.pressed;
  masks[1] = k.down;
  for (int i = 0; i < k.charCount; ++i) chars[i] = k.chars[i];
  return k.charCount;
}

// Pushes an event into a window's queue, or into the overlay's when id is 0.
void VNTEST_PushEvent(int id, int kind, float x, float y, float value) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.value = value;
  if (id == 0) {
    pushEvent(overlayState.overlayEvents, e);
    return;
  }
  if (WindowRef w = registryFind(id)) pushEvent(w->events, e);
}

// What a window frame stores after its interface ran (id 0: the overlay's).
void VNTEST_SetWantsMouse(int id, int wants) {
  if (id == 0) {
    atomicStore(overlayState.overlayWantsMouse, wants != 0);
    return;
  }
  if (WindowRef w = registryFind(id)) atomicStore(w->uiWantsMouse, wants != 0);
}

// What the window thread stores when the player closes the window.
void VNTEST_SetOpen(int id, int open) {
  if (WindowRef w = registryFind(id)) atomicStore(w->open, open != 0);
}

// The map rectangle an overlay frame publishes when it draws the map.
void VNTEST_SetOverlayMapRect(float x, float y, float width, float height) {
  atomicStore(overlayState.overlayMapOriginX, x);
  atomicStore(overlayState.overlayMapOriginY, y);
  atomicStore(overlayState.overlayMapWidth, width);
  atomicStore(overlayState.overlayMapHeight, height);
}

}  // extern "C"
