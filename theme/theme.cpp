// The process-wide theme: the host's palette (host thread writes it), and its
// application to each view's UI style (render thread, between frames).
#include "theme/theme.h"

#include "core/atomic_store.h"
#include "core/host_numbers.h"
#include "imgui.h"
#include "theme/theme_state.h"

std::atomic<int> themeIndex{0};
std::mutex themeMutex;
ThemePalette themePalette{};
std::atomic<uint32_t> themeGeneration{0};

const ThemePalette kDefaultThemePalette = {
    {0.12f, 0.12f, 0.12f, 1.0f},     // windowBg
    {0.26f, 0.59f, 0.98f, 1.0f},     // accent
    {1.0f, 1.0f, 1.0f, 1.0f},        // text
    {0.08f, 0.08f, 0.08f, 0.94f},    // popupBg
    {1.0f, 1.0f, 1.0f, 1.0f},        // mapTint
    {0.086f, 0.086f, 0.086f, 0.784f},  // compassFace
    {0.804f, 0.196f, 0.196f, 1.0f},  // compassNorth
    {0.804f, 0.804f, 0.804f, 0.863f},  // compassSouth
    {0.082f, 0.122f, 0.157f, 1.0f},  // reservedColor
};

namespace {

ImVec4 plain(const ThemeColor& c) { return ImVec4(c.r, c.g, c.b, c.a); }
ImVec4 times(const ThemeColor& c, float f) { return ImVec4(c.r * f, c.g * f, c.b * f, c.a); }
float atMostOne(float v) { return v < 1.0f ? v : 1.0f; }
ImVec4 timesAtMostOne(const ThemeColor& c, float f) {
  return ImVec4(atMostOne(c.r * f), atMostOne(c.g * f), atMostOne(c.b * f), c.a);
}
ImVec4 plus(const ThemeColor& c, float d) { return ImVec4(c.r + d, c.g + d, c.b + d, c.a); }
ImVec4 withAlpha(const ThemeColor& c, float a) { return ImVec4(c.r, c.g, c.b, a); }

}  // namespace

void setTheme(const ThemePalette* palette, int index) noexcept {
  if (palette == nullptr) return;
  // made safe here, once: every colour the UI draws derives from these
  ThemePalette safe = *palette;
  float* channels = &safe.windowBg.r;
  for (int i = 0; i < kThemeSlotCount * 4; ++i) channels[i] = unitChannel(channels[i]);
  {
    std::lock_guard<std::mutex> lock(themeMutex);
    themePalette = safe;
  }
  atomicStore(themeIndex, index);
  // counted last: a frame that sees the new count finds the palette stored
  themeGeneration.fetch_add(1);
}

void ApplyThemeToStyle(const ThemePalette& p) {
  // without a context there is no style to write (GetStyle would fault)
  if (ImGui::GetCurrentContext() == nullptr) return;
  ImVec4* c = ImGui::GetStyle().Colors;
  const ThemeColor& bg = p.windowBg;
  const ThemeColor& accent = p.accent;
  const ThemeColor& text = p.text;

  c[ImGuiCol_Text] = plain(text);
  c[ImGuiCol_TextDisabled] = times(text, 0.5f);
  c[ImGuiCol_WindowBg] = plain(bg);
  c[ImGuiCol_ChildBg] = plain(bg);
  c[ImGuiCol_PopupBg] = plain(p.popupBg);
  c[ImGuiCol_FrameBg] = plus(bg, 0.07f);
  c[ImGuiCol_FrameBgHovered] = times(accent, 0.35f);
  c[ImGuiCol_FrameBgActive] = times(accent, 0.55f);
  c[ImGuiCol_TitleBg] = times(accent, 0.55f);
  c[ImGuiCol_TitleBgActive] = plain(accent);
  c[ImGuiCol_TitleBgCollapsed] = times(accent, 0.35f);
  c[ImGuiCol_MenuBarBg] = times(bg, 0.85f);
  c[ImGuiCol_ScrollbarBg] = times(bg, 0.7f);
  c[ImGuiCol_ScrollbarGrab] = times(accent, 0.55f);
  c[ImGuiCol_ScrollbarGrabHovered] = times(accent, 0.75f);
  c[ImGuiCol_ScrollbarGrabActive] = plain(accent);
  c[ImGuiCol_CheckMark] = timesAtMostOne(accent, 1.2f);
  c[ImGuiCol_SliderGrab] = timesAtMostOne(accent, 1.1f);
  c[ImGuiCol_SliderGrabActive] = timesAtMostOne(accent, 1.4f);
  c[ImGuiCol_Button] = times(accent, 0.55f);
  c[ImGuiCol_ButtonHovered] = times(accent, 0.8f);
  c[ImGuiCol_ButtonActive] = plain(accent);
  c[ImGuiCol_Header] = times(accent, 0.4f);
  c[ImGuiCol_HeaderHovered] = times(accent, 0.65f);
  c[ImGuiCol_HeaderActive] = plain(accent);
  c[ImGuiCol_Separator] = withAlpha(accent, 0.35f);
  c[ImGuiCol_SeparatorHovered] = times(accent, 0.7f);
  c[ImGuiCol_SeparatorActive] = plain(accent);
  c[ImGuiCol_ResizeGrip] = withAlpha(accent, 0.2f);
  c[ImGuiCol_ResizeGripHovered] = withAlpha(accent, 0.67f);
  c[ImGuiCol_ResizeGripActive] = plain(accent);
}

void InitTheme() {
  std::lock_guard<std::mutex> lock(themeMutex);
  // an all-zero palette (slot 1 alpha exactly 0) means none has been set
  if (themePalette.accent.a == 0.0f) themePalette = kDefaultThemePalette;
  ApplyThemeToStyle(themePalette);
}

void ApplyCurrentTheme(uint32_t& appliedGeneration) {
  appliedGeneration = themeGeneration.load();
  std::lock_guard<std::mutex> lock(themeMutex);
  ApplyThemeToStyle(themePalette);
}

ThemePalette FetchTheme(uint32_t& appliedGeneration) {
  // read before the copy: a palette arriving in between is applied again
  // next frame, never lost
  const uint32_t current = themeGeneration.load();
  std::lock_guard<std::mutex> lock(themeMutex);
  if (current != appliedGeneration) {
    ApplyThemeToStyle(themePalette);
    appliedGeneration = current;
  }
  return themePalette;
}
