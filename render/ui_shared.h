// What every map view's UI context shares: the font atlas, the base font at
// each scale a view has used, and the context that owns the UI renderer's
// device objects (it never draws), with the settings and style each context
// starts from. Set up and torn down with the device resources; between the
// two used only on the render thread.
#pragma once
#include <atomic>

struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;
struct ImGuiStyle;

// The base font's size at scale 1 (96 DPI); a view at another scale draws
// it at that times its scale.
constexpr float kBaseFontPx = 13.0f;
// Scales a view may have: 48 to 480 DPI. Others are taken to the nearer end.
constexpr float kMinUiScale = 0.5f;
constexpr float kMaxUiScale = 5.0f;
// Distinct scales the atlas holds at most; a view at yet another scale gets
// the font of the nearest one.
constexpr int kMaxUiFontScales = 6;

struct UiShared {
  ImFontAtlas* atlas = nullptr;   // every context's io.Fonts
  ImGuiContext* owner = nullptr;  // holds the renderer's data; views point at the same
  // The base font (with its merged symbols) at each scale, the base one first.
  ImFont* fonts[kMaxUiFontScales] = {};
  float fontScales[kMaxUiFontScales] = {};
  int fontCount = 0;
  bool scalingFailed = false;  // no scale is added after a failed one
  // Makes the font texture again from the atlas; set by the renderer. Render
  // thread, outside any frame.
  void (*remakeFontTexture)() = nullptr;
};

// True once the shared UI is complete on the current device; frames draw UI
// only then.
extern std::atomic<bool> uiReady;

UiShared& uiShared();

// The current context's input settings (no cursor changes, no settings file)
// and style sizes over the dark colours; the theme's colours come on top.
void configureUiContext();
// The style's sizes for a scale (1 at 96 DPI), its colours kept.
void scaleUiStyle(ImGuiStyle& style, float scale);

// A scale within [kMinUiScale, kMaxUiScale]; anything not a number gives 1.
float limitUiScale(float scale);

// Render thread, outside any frame: the base font rasterised at scale times
// its size. The first time a scale is asked for, the atlas is built again
// with it and the font texture remade; null while the shared UI has no font.
ImFont* uiFontForScale(float scale);
