// Keeping a view's label drawing and copying it into later frames' draw
// lists. Render thread only.
#include "labels/track_label_vertices.h"

#include <algorithm>
#include <cstring>

#include "imgui_internal.h"

namespace {

// A new command whose vertices count from 0, as the UI library starts one
// past 64 Ki vertices.
void startCommandAtOffset(ImDrawList& list) {
  // The header's offset is set first because _OnChangedVtxOffset copies it into the command. That
  // call also sets _VtxCurrentIdx to 0, and it opens a new command only when the current one
  // already has elements.
  list._CmdHeader.VtxOffset = static_cast<unsigned>(list.VtxBuffer.Size);
  list._OnChangedVtxOffset();
}

// Vertex offset and element count are left out, since segments differ in them. A callback rules a
// command out because a copy carries only vertices and indices.
bool sameCommandState(const ImDrawCmd& a, const ImDrawCmd& b) {
  return std::memcmp(&a.ClipRect, &b.ClipRect, sizeof a.ClipRect) == 0 && a.TextureId == b.TextureId &&
         a.UserCallback == nullptr && b.UserCallback == nullptr;
}

void appendSegment(ImDrawList& list, const ImDrawVert* vertices, const ImDrawIdx* indices, int vertexCount,
                   int indexCount) {
  // Must come before base is read: with 16-bit indices the reservation may itself start a new
  // command and set the next vertex index back to 0.
  list.PrimReserve(indexCount, vertexCount);
  const unsigned base = list._VtxCurrentIdx;
  std::memcpy(list._VtxWritePtr, vertices, sizeof(ImDrawVert) * static_cast<size_t>(vertexCount));
  if (base == 0) {
    std::memcpy(list._IdxWritePtr, indices, sizeof(ImDrawIdx) * static_cast<size_t>(indexCount));
  } else {
    // Kept indices count from the segment's first vertex, so with 100 vertices already counted in
    // this command, index 2 becomes 102.
    for (int i = 0; i < indexCount; ++i) list._IdxWritePtr[i] = static_cast<ImDrawIdx>(indices[i] + base);
  }
  // PrimReserve leaves these three to the caller; whatever is drawn next would otherwise overwrite
  // the copy or index into it.
  list._VtxWritePtr += vertexCount;
  list._IdxWritePtr += indexCount;
  list._VtxCurrentIdx += static_cast<unsigned>(vertexCount);
}

}  // namespace

TrackLabelDrawKey trackLabelDrawKey(const ImDrawList& list, float lineWeight, bool leaderLines, bool parallel,
                                    float alpha, uint32_t fontGeneration, bool outlineGlyphs) {
  TrackLabelDrawKey key;
  // Zeroes the padding, which memcmp in trackLabelDrawingHolds compares too, and the atlas fields
  // that stay unset when the list has no shared data.
  std::memset(static_cast<void*>(&key), 0, sizeof key);
  key.lineWeight = lineWeight;
  key.leaderLines = leaderLines;
  key.parallel = parallel;
  key.outlineGlyphs = outlineGlyphs;
  key.alpha = alpha;
  key.fontGeneration = fontGeneration;
  key.clipRect = list._CmdHeader.ClipRect;
  key.texture = list._CmdHeader.TextureId;
  key.listFlags = list.Flags;
  key.fringeScale = list._FringeScale;
  if (list._Data) {
    key.whitePixel = list._Data->TexUvWhitePixel;
    if (list._Data->TexUvLines) std::memcpy(key.lineUvs, list._Data->TexUvLines, sizeof key.lineUvs);
  }
  return key;
}

TrackLabelDrawStart startTrackLabelDrawing(ImDrawList& list) {
  // Without vertex offsets the labels go on in the current command, and the returned vertexIndex
  // tells keepTrackLabelDrawing what to subtract.
  if ((list.Flags & ImDrawListFlags_AllowVtxOffset) && list._VtxCurrentIdx != 0) startCommandAtOffset(list);
  const ImDrawCmd& cmd = list.CmdBuffer.back();
  return {list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size - 1, cmd.ElemCount, list._VtxCurrentIdx};
}

void noteDrawnText(TrackLabelDrawing& drawing, const char* text, const char* end) {
  // read as the UI library's text drawing reads it
  for (const char* s = text; s < end;) {
    unsigned int c = static_cast<unsigned char>(*s);
    if (c < 0x80) {
      ++s;
    } else {
      // Moves s past the whole sequence: the bytes C3 A9 give the one character U+00E9 and advance
      // it by two. Repeated characters are removed later, in keepTrackLabelDrawing.
      s += ImTextCharFromUtf8(&c, s, end);
      if (c == 0) break;
    }
    drawing.codepoints.push_back(static_cast<ImWchar>(c));
  }
}

void keepTrackLabelDrawing(TrackLabelDrawing& drawing, const ImDrawList& list, const TrackLabelDrawStart& start,
                           const TrackLabelDrawKey& key) {
  // Cleared first, so that every early return below leaves a drawing that is not replayed.
  drawing.valid = false;
  drawing.segments.clear();
  const int commands = list.CmdBuffer.Size;
  if (start.command < 0 || start.command >= commands) return;
  const ImDrawCmd& first = list.CmdBuffer[start.command];
  for (int c = start.command; c < commands; ++c) {
    if (!sameCommandState(first, list.CmdBuffer[c])) return;
  }
  drawing.vertices.assign(list.VtxBuffer.Data + start.vertex, list.VtxBuffer.Data + list.VtxBuffer.Size);
  drawing.indices.resize(static_cast<size_t>(list.IdxBuffer.Size - start.index));
  int vertexFrom = start.vertex, indexFrom = start.index;
  // Applies to the first segment only, as later commands count from 0. With a base of 40, index 42
  // is kept as 2.
  unsigned base = start.vertexIndex;
  for (int c = start.command; c < commands; ++c) {
    const ImDrawCmd& cmd = list.CmdBuffer[c];
    // The first command may hold elements from before the labels: 90 now and 30 at the start leave
    // 60 of theirs.
    const int elements = static_cast<int>(cmd.ElemCount - (c == start.command ? start.elements : 0u));
    // A segment's vertices end where the next command's offset begins, and the last one's at the
    // end of the buffer.
    const int vertexTo = c + 1 < commands ? static_cast<int>(list.CmdBuffer[c + 1].VtxOffset) : list.VtxBuffer.Size;
    if (vertexTo < vertexFrom || indexFrom + elements > list.IdxBuffer.Size) return;
    for (int i = 0; i < elements; ++i) {
      drawing.indices[static_cast<size_t>(indexFrom - start.index + i)] =
          static_cast<ImDrawIdx>(list.IdxBuffer[indexFrom + i] - base);
    }
    drawing.segments.push_back({vertexTo - vertexFrom, elements});
    vertexFrom = vertexTo;
    indexFrom += elements;
    base = 0;
  }
  // The segments must account for everything added since start, or a replay would differ from the
  // drawing.
  if (vertexFrom != list.VtxBuffer.Size || indexFrom != list.IdxBuffer.Size) return;

  std::vector<ImWchar>& cps = drawing.codepoints;
  // Sorted and without repeats, so each character is looked up once per font, in an order
  // trackLabelDrawingHolds walks again.
  std::sort(cps.begin(), cps.end());
  cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
  drawing.glyphs.clear();
  for (const ImFont* font : drawing.fonts) {
    for (ImWchar c : cps) {
      const ImFontGlyph* g = font->FindGlyph(c);
      ImFontGlyph copy;
      // A character with no glyph is kept as zeros, which keeps one entry for each font and
      // character pair.
      std::memset(&copy, 0, sizeof copy);
      if (g) copy = *g;
      drawing.glyphs.push_back(copy);
    }
  }
  std::memcpy(static_cast<void*>(&drawing.key), &key, sizeof key);  // padding too
  drawing.valid = true;
}

bool trackLabelDrawingHolds(const TrackLabelDrawing& drawing, const TrackLabelDrawKey& key) {
  // The key is tested before any font pointer is followed, because the fonts are known to be alive
  // only while fontGeneration is unchanged.
  if (!drawing.valid || std::memcmp(&drawing.key, &key, sizeof key) != 0) return false;
  size_t g = 0;
  for (const ImFont* font : drawing.fonts) {
    for (ImWchar c : drawing.codepoints) {
      if (g >= drawing.glyphs.size()) return false;
      const ImFontGlyph* now = font->FindGlyph(c);
      ImFontGlyph copy;
      std::memset(&copy, 0, sizeof copy);
      if (now) copy = *now;
      // A glyph whose atlas position or metrics changed makes the kept texture coordinates or
      // corners stale, so the labels must be drawn again.
      if (std::memcmp(&copy, &drawing.glyphs[g++], sizeof copy) != 0) return false;
    }
  }
  return g == drawing.glyphs.size();
}

void replayTrackLabelDrawing(const TrackLabelDrawing& drawing, ImDrawList& list) {
  startTrackLabelDrawing(list);
  const ImDrawVert* vertices = drawing.vertices.data();
  const ImDrawIdx* indices = drawing.indices.data();
  for (size_t k = 0; k < drawing.segments.size(); ++k) {
    const TrackLabelDrawing::Segment& s = drawing.segments[k];
    // The first segment goes into the command that startTrackLabelDrawing left current; each later
    // one gets its own, as when it was kept.
    if (k > 0) startCommandAtOffset(list);
    if (s.vertices > 0 || s.indices > 0) appendSegment(list, vertices, indices, s.vertices, s.indices);
    vertices += s.vertices;
    indices += s.indices;
  }
}
