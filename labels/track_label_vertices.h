// A view's last drawing of its track labels: the vertices and indices they
// added to the frame's draw list, with everything besides the layout that
// shaped them, so that a frame whose layout and inputs are unchanged copies
// them into its draw list instead of emitting every glyph again. Render
// thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "imgui.h"

// What the drawing read besides the layout and the layout's inputs: the
// label style's drawing fields, the view's alpha, the shared atlas it drew
// from and the draw list's state that shapes its primitives. Compared byte
// for byte (made zeroed, padding included).
struct TrackLabelDrawKey {
  float lineWeight;
  bool leaderLines;
  bool parallel;
  bool outlineGlyphs;
  float alpha;
  uint32_t fontGeneration;  // its fonts are alive while it is the same
  ImVec4 clipRect;
  ImTextureID texture;
  int listFlags;
  float fringeScale;
  ImVec2 whitePixel;
  ImVec4 lineUvs[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
};

TrackLabelDrawKey trackLabelDrawKey(const ImDrawList& list, float lineWeight, bool leaderLines, bool parallel,
                                    float alpha, uint32_t fontGeneration, bool outlineGlyphs);

struct TrackLabelDrawing {
  bool valid = false;
  TrackLabelDrawKey key{};
  std::vector<ImDrawVert> vertices;
  // Each segment's indices count from its first vertex; a segment is what
  // went into one draw command (a new one starts past 64 Ki vertices).
  std::vector<ImDrawIdx> indices;
  struct Segment {
    int vertices;
    int indices;
  };
  std::vector<Segment> segments;
  // The fonts the texts drew with, the characters they drew and each one's
  // glyph in each font then: a font rebuilt in place moves its glyphs in the
  // atlas.
  std::vector<const ImFont*> fonts;
  std::vector<ImWchar> codepoints;
  std::vector<ImFontGlyph> glyphs;
};

// Where the labels' drawing began in a list.
struct TrackLabelDrawStart {
  int vertex, index, command;
  unsigned elements;      // of that command before the labels
  unsigned vertexIndex;   // the list's next vertex index (from its command's offset)
};

// Starts the labels' primitives at a command of their own that counts its
// vertices from 0, where the renderer takes vertex offsets: what they add is
// then the same wherever in the list they are drawn.
TrackLabelDrawStart startTrackLabelDrawing(ImDrawList& list);

// Notes the characters of a text the labels drew (for the glyph check).
void noteDrawnText(TrackLabelDrawing& drawing, const char* text, const char* end);

// Keeps what the list received since start, with the key and the glyphs of
// the noted characters in the noted fonts. Left invalid when the labels
// changed the list's clip rectangle or texture.
void keepTrackLabelDrawing(TrackLabelDrawing& drawing, const ImDrawList& list, const TrackLabelDrawStart& start,
                           const TrackLabelDrawKey& key);

// Whether the kept drawing holds for this key: its fonts are read only when
// the key (and so the atlas) is the same.
bool trackLabelDrawingHolds(const TrackLabelDrawing& drawing, const TrackLabelDrawKey& key);

// Appends the kept drawing to the list exactly as drawing it again would.
void replayTrackLabelDrawing(const TrackLabelDrawing& drawing, ImDrawList& list);
