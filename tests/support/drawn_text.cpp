// Glyphs and texts read back from a UI draw list by their atlas coordinates.
#include "support/drawn_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// Turns the vertices of a draw list back into text. Glyph quads are recognised by texture corners
// that match the font's atlas exactly, their pen positions are worked out from the quad, and
// neighbouring glyphs are then joined into lines and the lines sorted by height. The font must
// therefore be the one the list was drawn with, its atlas unchanged since.
uint64_t uvKey(float u, float v) {
  uint32_t a = 0, b = 0;
  std::memcpy(&a, &u, sizeof a);
  std::memcpy(&b, &v, sizeof b);
  return (uint64_t{a} << 32) | b;
}

bool sameUv(const ImVec2& uv, float u, float v) { return uv.x == u && uv.y == v; }

}  // namespace

// For example, U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::vector<DrawnGlyph> drawnGlyphs(const ImDrawList& list, const ImFont& font) {
  std::unordered_map<uint64_t, const ImFontGlyph*> byCorner;
  for (const ImFontGlyph& g : font.Glyphs) {
    // the fallback glyph shares its corners with the character it stands for
    if (g.Visible && g.X1 > g.X0) byCorner.emplace(uvKey(g.U0, g.V0), &g);
  }
  std::vector<DrawnGlyph> out;
  const ImDrawVert* v = list.VtxBuffer.Data;
  // Other shapes need not use four vertices, so the search moves one vertex at a time and skips a
  // whole quad only after a match.
  for (int i = 0; i + 3 < list.VtxBuffer.Size; ++i) {
    const auto found = byCorner.find(uvKey(v[i].uv.x, v[i].uv.y));
    if (found == byCorner.end()) continue;
    const ImFontGlyph& g = *found->second;
    if (!sameUv(v[i + 1].uv, g.U1, g.V0) || !sameUv(v[i + 2].uv, g.U1, g.V1) ||
        !sameUv(v[i + 3].uv, g.U0, g.V1))
      continue;
    const float scale = (v[i + 2].pos.x - v[i].pos.x) / (g.X1 - g.X0);
    DrawnGlyph d;
    d.codepoint = g.Codepoint;
    // Undoes the glyph's offset from the pen: with X0 = 1 at scale 2, a quad starting at x = 102
    // had its pen at 100.
    d.penX = v[i].pos.x - g.X0 * scale;
    d.penY = v[i].pos.y - g.Y0 * scale;
    d.advance = g.AdvanceX * scale;
    d.height = font.FontSize * scale;
    d.col = v[i].col;
    d.vertex = i;
    out.push_back(d);
    i += 3;
  }
  return out;
}

std::vector<DrawnLine> drawnLines(const std::vector<DrawnGlyph>& glyphs, const ImFont& font) {
  std::vector<DrawnLine> out;
  // Null when the font has no space; any visible gap then starts a new line.
  const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
  float nextPen = 0;
  for (const DrawnGlyph& g : glyphs) {
    const float spaceWidth = space ? space->AdvanceX * (g.height / font.FontSize) : 0.0f;
    int spaces = -1;  // -1: starts a new line
    if (!out.empty() && out.back().col == g.col && std::fabs(out.back().penY - g.penY) < 0.01f) {
      const float gap = g.penX - nextPen;
      if (std::fabs(gap) < 0.01f) {
        spaces = 0;
      } else if (spaceWidth > 0 && gap > 0) {
        const float n = std::round(gap / spaceWidth);
        // Only a whole number of spaces, up to 8, continues the line. With 4 px spaces a gap of 8
        // px gives two, while 9 px starts a new line.
        if (n <= 8 && std::fabs(gap - n * spaceWidth) < 0.01f) spaces = static_cast<int>(n);
      }
    }
    if (spaces < 0) {
      DrawnLine line;
      line.penX = g.penX;
      line.penY = g.penY;
      line.height = g.height;
      line.col = g.col;
      line.vertex = g.vertex;
      out.push_back(line);
    } else {
      out.back().text.append(static_cast<size_t>(spaces), ' ');
    }
    appendUtf8(out.back().text, g.codepoint);
    nextPen = g.penX + g.advance;
  }
  return out;
}

std::string drawnText(const ImDrawList& list, const ImFont& font) {
  std::vector<DrawnLine> lines = drawnLines(drawnGlyphs(list, font), font);
  // Being stable, the sort keeps lines of equal height in drawing order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const DrawnLine& a, const DrawnLine& b) { return a.penY < b.penY; });
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i].text;
  }
  return out;
}
