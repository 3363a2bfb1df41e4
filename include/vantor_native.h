/* VantorNative: the C interface of VantorNative.dll for hosts.
 *
 * Every function has C linkage and the platform's 64-bit calling convention.
 * int is 32-bit, float is IEEE 32-bit, bool is one byte (pass 0 or 1).
 * Strings are NUL-terminated UTF-16, read only during the call.
 * An id the library does not know makes a call do nothing; getters then
 * report fixed defaults. KXPOPOUT_CreateWindow returns 0 on failure.
 * Output pointers may be null: that output is skipped.
 */
#ifndef VANTOR_NATIVE_H
#define VANTOR_NATIVE_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
typedef wchar_t KXP_Char16;
#elif defined(__cplusplus)
typedef char16_t KXP_Char16;
#else
typedef uint16_t KXP_Char16;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The event record the host polls: 16 bytes, little-endian.
 * kind 0 move, 1 left down, 2 left up, 3 right down, 4 right up: x, y are
 *   fractions of the client area from its top-left corner;
 * kind 5 wheel: value is notches (raw delta / 120, positive away from the user);
 * kind 6 command: x is the command code, y and value its two arguments. */
typedef struct InputEvent {
  int32_t kind;
  float x;
  float y;
  float value;
} InputEvent;

/* The render-event id that draws the in-game overlay; any other id is a window id. */
#define KXP_OVERLAY_EVENT_ID 0x5E70001
enum { OverlayEventId = KXP_OVERLAY_EVENT_ID };

/* Nine RGBA colours of four floats (144 bytes): windowBg, accent, text,
 * popupBg, mapTint, compassFace, compassNorth, compassSouth, reservedColor. */
typedef struct KXP_ThemePalette {
  float rgba[9][4];
} KXP_ThemePalette;

typedef void (*KXP_RenderEventFunc)(int eventId);
struct IUnityInterfaces;

/* Windows */
int KXPOPOUT_CreateWindow(const KXP_Char16* title, int width, int height);
void KXPOPOUT_DestroyWindow(int id);
/* The client size; 0 by 0 while the window is minimised, once it is closed,
 * and for an unknown id: not a sign of the close (KXPOPOUT_IsWindowOpen is). */
void KXPOPOUT_GetWindowSize(int id, int* width, int* height);
/* True (1, one byte) from a successful KXPOPOUT_CreateWindow until the player
 * closes the window or the host destroys it, minimised or not; false for an
 * id the library does not know. */
bool KXPOPOUT_IsWindowOpen(int windowId);
void KXPOPOUT_GetPersistedState(int id, int* followPlayer, int* syncRotation, float* mapRotation,
                                float* mapZoom);

/* View state */
void KXPOPOUT_SetFollowPlayer(int id, bool follow);
void KXPOPOUT_SetMapSyncPlayer(int id, bool sync);
void KXPOPOUT_SetMapRotation(int id, float degrees);
void KXPOPOUT_SetMapZoom(int id, float zoom);
void KXPOPOUT_SetPanDisablesFollow(int id, bool value);
void KXPOPOUT_SetRightClickRecenter(int id, bool value);
void KXPOPOUT_SetFrameTexture(int id, void* texture, float u0, float v0, float u1, float v1);
void KXPOPOUT_SetStatusText(int id, const KXP_Char16* text);
/* Name lists: entries separated by line feeds. At most 4096 entries, read
 * from the first 524288 code units (1 MiB); entries past either are dropped. */
void KXPOPOUT_SetLocoList(int id, const KXP_Char16* list);
void KXPOPOUT_SetLocationList(int id, const KXP_Char16* list);
void KXPOPOUT_SetTerravueInstalled(int id, bool installed);
void KXPOPOUT_SetTerravueCaps(int id, bool capA, bool capB);
void KXPOPOUT_SetTVState(int id, int flags, float flareScale, float junctionScale,
                         float trackWidthScale, float crossingScale);
void KXPOPOUT_SetIconCullingState(int id, bool hideCarsWhenZoomedOut, float cullThreshold,
                                  bool hideMuTrailingUnits, float locoIconBoost, bool showEotd,
                                  bool hideEotdWhenIconsVisible, float eotdDotSize);

/* Events */
int KXPOPOUT_PollInputEvents(int id, InputEvent* out, int maxEvents);

/* Track labels */
void KXPOPOUT_SetTrackLabels(int id, const KXP_Char16* names, const float* labelX,
                             const float* labelY, const float* pointX, const float* pointY,
                             const int* firstPoint, const int* pointCount, const float* angle,
                             const float* scale, int count);
void KXPOPOUT_SetTrackLabelStyle(int id, float fontSizeMax, float lineWeight, float hideBeyond,
                                 bool leaderLines, bool spreadOverlapping, bool parallelToTrack,
                                 bool mergeSameName, float mergeBeyond, float industryBeyond,
                                 bool showRepairTracks, bool showDieselStands,
                                 bool showCoalLoaders, bool showInterchanges,
                                 float utilityHideBeyond, float hideAllBeyond,
                                 bool avoidTrackLines, float fontSizeMin);
void KXPOPOUT_SetTrackLabelsEnabled(int id, bool enabled);
/* "Hide overlapping labels" (off by default): after the layout, labels are
   kept larger scale first, then in the order sent, and one whose text would
   overlap a kept one is not drawn, nor are its leader lines. The player's
   toggle in the Track labels menu sends command 48 with the new state
   already in force. */
void KXPOPOUT_SetTrackLabelHideOverlaps(int windowId, bool hide);

/* Theme */
void KXPOPOUT_SetTheme(const KXP_ThemePalette* palette, int themeIndex);

/* Engine */
KXP_RenderEventFunc KXPOPOUT_GetRenderEventFunc(void);
int KXPOPOUT_GetOverlayEventId(void);
void UnityPluginLoad(struct IUnityInterfaces* interfaces);
void UnityPluginUnload(void);

/* In-game overlay */
int KXPOPOUT_GetOverlayWindowHandle(void);
void KXPOPOUT_SetOverlayVisible(int visible);
void KXPOPOUT_SetOverlayAlpha(float alpha);
void KXPOPOUT_SetOverlayMapAlpha(float alpha);
void KXPOPOUT_SetOverlayMapBgAlpha(float alpha);
void KXPOPOUT_SetOverlayMapTexture(void* texture, float u0, float v0, float u1, float v1);
void KXPOPOUT_SetOverlayDeviceTexture(void* texture);
void KXPOPOUT_SetOverlayInput(float displayWidth, float displayHeight, float mouseX, float mouseY,
                              int leftDown, int rightDown, int wheelDelta);
int KXPOPOUT_PollOverlayInput(InputEvent* out, int maxEvents);
int KXPOPOUT_OverlayWantsMouse(void);
void KXPOPOUT_GetOverlayMapView(float* width, float* height);
void KXPOPOUT_GetOverlayMouseMapPos(float* x, float* y);
/* The overlay's interface scale: 1 draws it as at 96 DPI (the default), 2 at
   twice the size with its text rasterised at that size. Kept within 0.5 to
   5; not a number gives 1. */
void KXPOPOUT_SetOverlayUiScale(float scale);

/* The overlay's keyboard, which only the host can give it: forward what the
   player types while the overlay has the pointer (KXPOPOUT_OverlayWantsMouse).
   Typing finds an entry in the Follow and Jump menus, Enter picks it, Esc
   closes the innermost menu or popup. Text: NUL-terminated UTF-16, at most
   256 units a call; a surrogate pair split over two calls is joined; control
   characters are ignored (send those keys instead). Key: one of KXP_KEY_*
   (Windows virtual-key codes), down non-zero for a press or a repeat, zero
   for the release; other keys are ignored. Nothing is typed into a hidden
   overlay. */
#define KXP_KEY_BACKSPACE 0x08
#define KXP_KEY_ENTER 0x0D
#define KXP_KEY_ESCAPE 0x1B
#define KXP_KEY_LEFT 0x25
#define KXP_KEY_UP 0x26
#define KXP_KEY_RIGHT 0x27
#define KXP_KEY_DOWN 0x28
void KXPOPOUT_SendOverlayText(const KXP_Char16* text);
void KXPOPOUT_SendOverlayKey(int key, int down);

#ifdef __cplusplus
}
#endif

#endif /* VANTOR_NATIVE_H */
