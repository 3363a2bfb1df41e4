// Lays out a window's track labels (texts measured with the view's fonts,
// the layout in labels/track_label_layout.h), or takes the view's last
// layout when nothing it was made from has changed, and draws leader lines
// and outlined, optionally turned texts, or copies the view's last drawing
// of an unchanged layout. Render thread, inside a UI frame; the label lock
// is held only to take the current set.
#include "render/track_label_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/guard.h"
#include "labels/track_label_data.h"
#include "labels/track_label_layout.h"
#include "labels/track_label_reuse.h"
#include "labels/track_label_vertices.h"
#include "render/track_label_measure.h"
#include "render/track_label_testing.h"
#include "render/ui_shared.h"
#include "render/view_frame_state.h"

namespace {

const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kLeaderLight = IM_COL32(255, 255, 255, 220);
const ImU32 kTextOutline = IM_COL32(0, 0, 0, 220);
// Outlined glyphs carry the four copies' alpha in their coverage.
const ImU32 kOutlineGlyphs = IM_COL32(0, 0, 0, 255);
const ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
// At 96 DPI, like the layout's distances.
constexpr float kLeaderDarkExtra = 1.5f;
constexpr float kLeaderMinLength = 10.0f;
constexpr float kLabelFontSizeLimit = 1024.0f;
constexpr float kLabelLineWeightLimit = 64.0f;

enum class Layout { ReuseOrFast, FreshFast, FreshReference };

// A test's or the benchmark's fresh layout, kept apart from the views'.
// Render thread only, as the layout's scratch.
TrackLabelPlacement& freshPlacement() {
  static TrackLabelPlacement placement;
  return placement;
}

// The text's upright layout keeps every glyph that can lie inside the clip
// rectangle once turned by angle a about c: the glyphs that meet the clip
// rectangle turned back by -a.
ImVec4 uprightClip(ImVec4 clip, ImVec2 c, float cs, float sn) {
  const ImVec2 corners[4] = {{clip.x, clip.y}, {clip.z, clip.y}, {clip.x, clip.w}, {clip.z, clip.w}};
  ImVec4 r(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (const ImVec2& p : corners) {
    const float x = p.x - c.x, y = p.y - c.y;
    const float ux = c.x + cs * x + sn * y, uy = c.y - sn * x + cs * y;
    r.x = std::min(r.x, ux);
    r.y = std::min(r.y, uy);
    r.z = std::max(r.z, ux);
    r.w = std::max(r.w, uy);
  }
  return r;
}

struct DrawStyle {
  float fontSizeMax;
  float lineWeight;
  bool leaderLines;
  bool parallel;
  float scale;
  float alpha;  // in (0, 1]
};

// A colour with its alpha times the view's; 1 leaves it as it is.
ImU32 faded(ImU32 col, float alpha) {
  if (alpha >= 1.0f) return col;
  const float a = static_cast<float>(col >> IM_COL32_A_SHIFT) * alpha + 0.5f;
  return (col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a) << IM_COL32_A_SHIFT);
}

// A text's draws: the outline, then the text on top.
struct TextDraws {
  int count = 0;
  const ImFont* font[5];
  ImVec2 at[5];
  ImU32 colour[5];
};

// The font's outlined glyphs (outline) give the outline in one text draw;
// without them, four dark copies one pixel (times scale) off.
TextDraws textDraws(const ImFont* font, const ImFont* outline, const DrawStyle& style, ImVec2 t) {
  TextDraws d;
  auto add = [&](const ImFont* f, ImVec2 at, ImU32 colour) {
    d.font[d.count] = f;
    d.at[d.count] = at;
    d.colour[d.count++] = faded(colour, style.alpha);
  };
  if (outline) {
    add(outline, t, kOutlineGlyphs);
  } else {
    const float o = 1.0f * style.scale;
    add(font, ImVec2(t.x - o, t.y), kTextOutline);
    add(font, ImVec2(t.x + o, t.y), kTextOutline);
    add(font, ImVec2(t.x, t.y - o), kTextOutline);
    add(font, ImVec2(t.x, t.y + o), kTextOutline);
  }
  add(font, t, kTextColour);
  return d;
}

// Notes a font the drawing used, once.
void noteFont(TrackLabelDrawing* keep, const ImFont* font) {
  if (!keep || !font) return;
  if (std::find(keep->fonts.begin(), keep->fonts.end(), font) == keep->fonts.end()) keep->fonts.push_back(font);
}

// Leader lines and texts; what they add to the list is kept in `keep` (a
// view's drawing, keyed by key) when given.
void emit(const TrackLabelSet& set, const TrackLabelPlacement& layout, ImDrawList* drawList,
          const ImFont* viewFont, ImVec2 origin, ImVec2 size, const DrawStyle& style,
          TrackLabelDrawing* keep = nullptr, const TrackLabelDrawKey* key = nullptr) {
  const TrackLabelDrawStart start = startTrackLabelDrawing(*drawList);
  if (keep) {
    keep->codepoints.clear();
    keep->fonts.clear();
  }
  const std::vector<TrackLabel>& labels = set.labels;
  const size_t n = labels.size();
  const size_t storedPoints = std::min(set.pointX.size(), set.pointY.size());
  const float* pointX = set.pointX.data();
  const float* pointY = set.pointY.data();
  auto centreOf = [&](size_t i) { return ImVec2(layout.centres[2 * i], layout.centres[2 * i + 1]); };
  const bool hiding = !layout.shown.empty();
  auto hidden = [&](size_t i) { return hiding && !layout.shown[i]; };

  // every leader line before any text, so texts cover lines
  const float weight = style.lineWeight * style.scale;
  const float darkWeight = weight + kLeaderDarkExtra * style.scale;
  const float shortest = kLeaderMinLength * style.scale;
  const ImU32 leaderDark = faded(kLeaderDark, style.alpha), leaderLight = faded(kLeaderLight, style.alpha);
  if (style.leaderLines) {
    for (size_t i = 0; i < n; ++i) {
      if (hidden(i)) continue;
      const ImVec2 c = centreOf(i);
      const PointRun run = clippedRun(labels[i], storedPoints);
      for (size_t p = run.begin; p < run.end; ++p) {
        const LabelPoint q0 = screenPoint(pointX[p], pointY[p], LabelPoint{origin.x, origin.y},
                                          LabelPoint{size.x, size.y});
        const ImVec2 q(q0.x, q0.y);
        const float dx = q.x - c.x, dy = q.y - c.y;
        if (!(dx * dx + dy * dy >= shortest * shortest)) continue;
        drawList->AddLine(c, q, leaderDark, darkWeight);
        drawList->AddLine(c, q, leaderLight, weight);
      }
    }
  }

  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    if (!drawsText(label, style.fontSizeMax, style.scale) || hidden(i)) continue;
    const float fontSize = labelFontSize(label, style.fontSizeMax, style.scale);
    const char* end = nameEnd(label);
    if (keep) noteDrawnText(*keep, label.name, end);
    // large labels from the outline font rasterised near their size
    const ImFont* font = labelFontForSize(viewFont, fontSize, style.scale);
    const ImFont* outline = uiOutlinedFont(font);
    noteFont(keep, font);
    noteFont(keep, outline);
    const ImVec2 c = centreOf(i);
    const ImVec2 t(c.x - layout.textSizes[2 * i] / 2.0f, c.y - layout.textSizes[2 * i + 1] / 2.0f);
    const TextDraws d = textDraws(font, outline, style, t);
    if (!style.parallel) {
      for (int k = 0; k < d.count; ++k) drawList->AddText(d.font[k], fontSize, d.at[k], d.colour[k], label.name, end);
      continue;
    }
    // Turned: laid out upright with a clip rectangle that keeps every glyph
    // that is inside the draw list's clip rectangle after the turn; the
    // vertices stay in the current command, which keeps that rectangle.
    const float a = label.angle * kDegToRad;
    const float cs = std::cos(a), sn = std::sin(a);
    const ImVec4 clip = uprightClip(drawList->_CmdHeader.ClipRect, c, cs, sn);
    const int firstVertex = drawList->VtxBuffer.Size;
    for (int k = 0; k < d.count; ++k)
      d.font[k]->RenderText(drawList, fontSize, d.at[k], d.colour[k], clip, label.name, end);
    for (int v = firstVertex; v < drawList->VtxBuffer.Size; ++v) {
      ImVec2& pos = drawList->VtxBuffer.Data[v].pos;
      const float x = pos.x - c.x, y = pos.y - c.y;
      pos = ImVec2(c.x + cs * x - sn * y, c.y + sn * x + cs * y);
    }
  }
  if (keep) keepTrackLabelDrawing(*keep, *drawList, start, *key);
}

// True only when the view's last drawing was copied again.
bool drawLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size, Layout how,
                uint64_t workCap, float scale, const TrackLabelView& shown) {
  if (drawList == nullptr || !window.trackLabelsEnabled.load()) return false;
  const ImFont* font = ImGui::GetFont();
  if (font == nullptr) return false;
  const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(window);
  TrackLabelLayout& view = viewFrameState(window).trackLabelLayout;
  if (!set || set->labels.empty()) {
    if (how == Layout::ReuseOrFast) view.set.reset();  // lets the old set go, keeps the storage
    return false;
  }

  const TrackLabelStyle& style = window.trackLabelStyle;
  const TrackLabelLayoutInputs in = trackLabelLayoutInputs(style, font, origin, size, scale, shown);
  // The host stores any float in the style. Every label's size derives from
  // the font size, so an unusable one (NaN, huge) skips them all for the
  // frame; an unusable weight skips the leader lines: the UI library turns
  // sizes, positions and weights into integers.
  if (!(in.fontSizeMax >= 0.0f && in.fontSizeMax <= kLabelFontSizeLimit)) return false;
  const float lineWeight = style.lineWeight.load();
  const bool leaderLines =
      style.leaderLines.load() && lineWeight >= 0.0f && lineWeight <= kLabelLineWeightLimit;
  // a faded view: alpha in (0, 1]; nothing shows at 0 or below, or NaN
  const float alpha = shown.alpha >= 1.0f ? 1.0f : shown.alpha;
  if (!(alpha > 0.0f)) return false;
  const DrawStyle drawStyle{in.fontSizeMax, lineWeight, leaderLines, in.parallel, scale, alpha};

  // labels and leader lines clipped to the view's area
  struct AreaClip {
    ImDrawList* list;
    bool pushed;
    ~AreaClip() {
      if (pushed) list->PopClipRect();
    }
  } clip{drawList, shown.hasArea};
  if (shown.hasArea) drawList->PushClipRect(shown.areaMin, shown.areaMax, true);

  if (how != Layout::ReuseOrFast) {
    TrackLabelPlacement& fresh = freshPlacement();
    layOutTrackLabelSet(*set, font, in, how == Layout::FreshFast ? SpreadPass::Fast : SpreadPass::Reference,
                        workCap, fresh);
    emit(*set, fresh, drawList, font, origin, size, drawStyle);
    return false;
  }
  const bool same = view.set && sameLayoutInputs(view.inputs, in) &&
                    (view.set == set || sameLabelSet(*view.set, *set));
  const TrackLabelDrawKey key = trackLabelDrawKey(*drawList, drawStyle.lineWeight, drawStyle.leaderLines,
                                                  drawStyle.parallel, alpha, uiShared().fontGeneration,
                                                  uiShared().outlineGlyphs);
  if (same) {
    view.set = set;  // an identical resend: keep the layout, drop the old set
    // unchanged, and drawn into the same kind of list: last frame's vertices again
    if (trackLabelDrawingHolds(view.drawing, key)) {
      if (!shown.drawingKept) replayTrackLabelDrawing(view.drawing, *drawList);
      return true;
    }
  } else {
    view.set.reset();  // no layout while it is being made
    view.drawing.valid = false;
    layOutTrackLabelSet(*set, font, in, SpreadPass::Fast, workCap, view.placement);
    view.set = set;
    view.inputs = in;
  }
  emit(*set, view.placement, drawList, font, origin, size, drawStyle, &view.drawing, &key);
  return false;
}

}  // namespace

void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass, uint64_t workCap, float scale) {
  guarded([&] {
    drawLabels(window, drawList, origin, size,
               pass == SpreadPass::Fast ? Layout::FreshFast : Layout::FreshReference, workCap, scale,
               TrackLabelView{});
  });
}

bool DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                     float scale, const TrackLabelView& view) {
  return guardedOr(false, [&] {
    return drawLabels(window, drawList, origin, size, Layout::ReuseOrFast, kSpreadWorkCap, scale, view);
  });
}

TrackLabelView labelsAboveStrip(ImVec2 origin, ImVec2 size, float stripHeight, float alpha) {
  TrackLabelView view;
  view.hasArea = true;
  view.areaMin = origin;
  const float bottom = size.y - stripHeight;
  view.areaMax = ImVec2(origin.x + size.x, origin.y + (bottom > 0.0f ? bottom : 0.0f));
  view.alpha = alpha;
  return view;
}
