// Reading back what a UI draw list shows: the texts it draws (each glyph is
// found by its texture corners in the font atlas) and the vertices of one
// colour. For tests that check texts, headings and tooltips as the user sees
// them, independent of how the code under test produced them.
#pragma once
#include <string>
#include <vector>

#include "imgui.h"

struct DrawnGlyph {
  unsigned codepoint = 0;
  float penX = 0, penY = 0;  // where the text's pen stood: the glyph's origin
  float advance = 0;         // pen advance, at the drawn size
  float height = 0;          // line height at the drawn size
  ImU32 col = 0;
  int vertex = 0;            // index of its first vertex in the list
};

// One run of glyphs on one line, in drawing order; spaces restored from the
// gaps between glyphs.
struct DrawnLine {
  std::string text;  // UTF-8
  float penX = 0, penY = 0, height = 0;
  ImU32 col = 0;
  int vertex = 0;
};

// Every glyph quad of `list` drawn with `font` (any size), in drawing order.
std::vector<DrawnGlyph> drawnGlyphs(const ImDrawList& list, const ImFont& font);

// Glyphs joined into lines: same pen height and colour, and each glyph where
// the previous one's advance (plus whole spaces) put the pen.
std::vector<DrawnLine> drawnLines(const std::vector<DrawnGlyph>& glyphs, const ImFont& font);

// The lines of a list, top to bottom, joined by "\n".
std::string drawnText(const ImDrawList& list, const ImFont& font);

void appendUtf8(std::string& out, unsigned codepoint);
