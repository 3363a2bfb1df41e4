// The toolbar's two symbols as vector shapes, for when the merged symbol font
// did not provide their glyphs (no symbol font under Wine or Proton, or on a
// Windows install without it). Render thread, inside an ImGui frame.
#pragma once
#include "imgui.h"

enum class ToolbarSymbol { Bullseye, Gear };

constexpr ImWchar kBullseyeGlyph = 0x25CE;  // "◎", the follow button
constexpr ImWchar kGearGlyph = 0x2699;      // "⚙", the settings button

// Whether the current font draws the symbol's glyph (rather than its fallback).
bool toolbarGlyphPresent(ToolbarSymbol symbol);

// The symbol centred on `centre`, about as large as its glyph at font size
// `size`: a ring and a dot (bullseye), a ring with eight teeth (gear).
void drawToolbarSymbol(ImDrawList* drawList, ToolbarSymbol symbol, ImVec2 centre, float size,
                       ImU32 colour);
