// Lays out a window's track labels (measure, spread, avoid, tether), or takes
// the view's last layout when nothing it was made from has changed, and draws
// leader lines and outlined, optionally turned texts. Render thread, inside a
// UI frame; the label lock is held only to take the current set.
#include "labels/track_label_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/guard.h"
#include "labels/track_label_data.h"
#include "labels/track_label_layout.h"
#include "labels/track_label_reuse.h"
#include "labels/track_label_spread.h"

namespace {

const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kLeaderLight = IM_COL32(255, 255, 255, 220);
const ImU32 kTextOutline = IM_COL32(0, 0, 0, 220);
const ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
// At 96 DPI, like the layout's distances.
constexpr float kLeaderDarkExtra = 1.5f;
constexpr float kLeaderMinLength = 10.0f;
constexpr float kLabelFontSizeLimit = 1024.0f;
constexpr float kLabelLineWeightLimit = 64.0f;
constexpr int kHashedAdvances = 256;

enum class Layout { ReuseOrFast, FreshFast, FreshReference };

// Reused every frame: once the label count is stable no frame allocates.
// Only the render thread draws labels, so one process-wide set serves all
// windows (a thread_local's destructor would run on the engine's thread,
// possibly after the library is gone).
struct LabelScratch {
  std::vector<LabelBox> boxes;
  std::vector<ImVec2> anchors;
  TrackLabelLayout fresh;  // a test's or the benchmark's layout, kept apart from the views'
};

LabelScratch& labelScratch() {
  static LabelScratch scratch;
  return scratch;
}

// Names are NUL-terminated by construction; the bound keeps a broken record
// from being read past its 64 bytes.
const char* nameEnd(const TrackLabel& label) {
  return label.name + strnlen(label.name, sizeof(label.name));
}

// What the measuring pass reads of the font: its size and advances.
void describeFont(const ImFont* font, TrackLabelLayoutInputs& in) {
  in.font = font;
  in.fontSize = font->FontSize;
  in.fallbackAdvance = font->FallbackAdvanceX;
  in.advanceCount = font->IndexAdvanceX.Size;
  uint32_t hash = 2166136261u;
  const int hashed = std::min(font->IndexAdvanceX.Size, kHashedAdvances);
  for (int c = 0; c < hashed; ++c) {
    uint32_t bits = 0;
    std::memcpy(&bits, &font->IndexAdvanceX.Data[c], sizeof bits);
    hash = (hash ^ bits) * 16777619u;
  }
  in.advanceHash = hash;
}

// Measure, spread, avoid, tether: the final centre and the text size of
// every label.
void layOut(const TrackLabelSet& set, const ImFont* font, ImVec2 origin, ImVec2 size,
            const TrackLabelLayoutInputs& in, SpreadPass pass, uint64_t workCap, TrackLabelLayout& out) {
  const std::vector<TrackLabel>& labels = set.labels;
  const size_t n = labels.size();
  const size_t storedPoints = std::min(set.pointX.size(), set.pointY.size());
  LabelScratch& s = labelScratch();
  s.boxes.resize(n);
  s.anchors.resize(n);
  out.textSizes.resize(2 * n);
  out.centres.resize(2 * n);
  const float padding = kLabelPadding * in.scale;

  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    const ImVec2 text = font->CalcTextSizeA(in.fontSizeMax * label.scale * in.scale, FLT_MAX, 0.0f,
                                            label.name, nameEnd(label));
    out.textSizes[2 * i] = text.x;
    out.textSizes[2 * i + 1] = text.y;
    s.anchors[i] = screenPoint(label.x, label.y, origin, size);
    LabelBox& box = s.boxes[i];
    box.hw = text.x / 2.0f + padding;
    box.hh = text.y / 2.0f + padding;
    box.left = s.anchors[i].x - box.hw;
    box.top = s.anchors[i].y - box.hh;
  }

  if (in.spread) {
    if (pass == SpreadPass::Fast) {
      spreadLabelsFast(s.boxes.data(), n, workCap);
    } else {
      spreadLabelsReference(s.boxes.data(), n);
    }
  }

  if (in.avoid) {
    for (size_t i = 0; i < n; ++i) {
      avoidTrackLine(s.boxes[i], labels[i], clippedRun(labels[i], storedPoints), set.pointX.data(),
                     set.pointY.data(), origin, size, in.scale);
    }
  }

  for (size_t i = 0; i < n; ++i) {
    tetherToAnchor(s.boxes[i], s.anchors[i], in.scale);
    const ImVec2 c = boxCentre(s.boxes[i]);
    out.centres[2 * i] = c.x;
    out.centres[2 * i + 1] = c.y;
  }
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

// A size of 0 or less, which the UI library would draw at its default size
// (0) or mirrored, or one that is not finite, draws no text.
bool drawableFontSize(float size) { return size > 0.0f && size <= FLT_MAX; }

struct DrawStyle {
  float fontSizeMax;
  float lineWeight;
  bool leaderLines;
  bool parallel;
  float scale;
};

void emit(const TrackLabelSet& set, const TrackLabelLayout& layout, ImDrawList* drawList,
          const ImFont* font, ImVec2 origin, ImVec2 size, const DrawStyle& style) {
  const std::vector<TrackLabel>& labels = set.labels;
  const size_t n = labels.size();
  const size_t storedPoints = std::min(set.pointX.size(), set.pointY.size());
  const float* pointX = set.pointX.data();
  const float* pointY = set.pointY.data();
  auto centreOf = [&](size_t i) { return ImVec2(layout.centres[2 * i], layout.centres[2 * i + 1]); };

  // every leader line before any text, so texts cover lines
  const float weight = style.lineWeight * style.scale;
  const float darkWeight = weight + kLeaderDarkExtra * style.scale;
  const float shortest = kLeaderMinLength * style.scale;
  const float outline = 1.0f * style.scale;
  if (style.leaderLines) {
    for (size_t i = 0; i < n; ++i) {
      const ImVec2 c = centreOf(i);
      const PointRun run = clippedRun(labels[i], storedPoints);
      for (size_t p = run.begin; p < run.end; ++p) {
        const ImVec2 q = screenPoint(pointX[p], pointY[p], origin, size);
        const float dx = q.x - c.x, dy = q.y - c.y;
        if (!(dx * dx + dy * dy >= shortest * shortest)) continue;
        drawList->AddLine(c, q, kLeaderDark, darkWeight);
        drawList->AddLine(c, q, kLeaderLight, weight);
      }
    }
  }

  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    const float fontSize = style.fontSizeMax * label.scale * style.scale;
    const char* end = nameEnd(label);
    if (!drawableFontSize(fontSize) || end == label.name) continue;
    const ImVec2 c = centreOf(i);
    const ImVec2 t(c.x - layout.textSizes[2 * i] / 2.0f, c.y - layout.textSizes[2 * i + 1] / 2.0f);
    const ImVec2 at[5] = {{t.x - outline, t.y}, {t.x + outline, t.y}, {t.x, t.y - outline},
                          {t.x, t.y + outline}, t};
    const ImU32 colour[5] = {kTextOutline, kTextOutline, kTextOutline, kTextOutline, kTextColour};
    if (!style.parallel) {
      for (int copy = 0; copy < 5; ++copy) {
        drawList->AddText(font, fontSize, at[copy], colour[copy], label.name, end);
      }
      continue;
    }
    // Turned: laid out upright with a clip rectangle that keeps every glyph
    // that is inside the draw list's clip rectangle after the turn; the
    // vertices stay in the current command, which keeps that rectangle.
    const float a = label.angle * kDegToRad;
    const float cs = std::cos(a), sn = std::sin(a);
    const ImVec4 clip = uprightClip(drawList->_CmdHeader.ClipRect, c, cs, sn);
    const int firstVertex = drawList->VtxBuffer.Size;
    for (int copy = 0; copy < 5; ++copy) {
      font->RenderText(drawList, fontSize, at[copy], colour[copy], clip, label.name, end);
    }
    for (int v = firstVertex; v < drawList->VtxBuffer.Size; ++v) {
      ImVec2& pos = drawList->VtxBuffer.Data[v].pos;
      const float x = pos.x - c.x, y = pos.y - c.y;
      pos = ImVec2(c.x + cs * x - sn * y, c.y + sn * x + cs * y);
    }
  }
}

TrackLabelLayoutInputs layoutInputs(const TrackLabelStyle& style, const ImFont* font, ImVec2 origin,
                                    ImVec2 size, float scale) {
  TrackLabelLayoutInputs in;
  in.originX = origin.x;
  in.originY = origin.y;
  in.width = size.x;
  in.height = size.y;
  in.scale = scale;
  in.fontSizeMax = style.fontSizeMax.load();
  in.spread = style.spreadOverlapping.load();
  in.avoid = style.avoidTrackLines.load();
  describeFont(font, in);
  return in;
}

void drawLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size, Layout how,
                uint64_t workCap, float scale) {
  if (drawList == nullptr || !window.trackLabelsEnabled.load()) return;
  const ImFont* font = ImGui::GetFont();
  if (font == nullptr) return;
  const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(window);
  TrackLabelLayout& view = window.trackLabelLayout;
  if (!set || set->labels.empty()) {
    if (how == Layout::ReuseOrFast) view.set.reset();  // lets the old set go, keeps the storage
    return;
  }

  const TrackLabelStyle& style = window.trackLabelStyle;
  const TrackLabelLayoutInputs in = layoutInputs(style, font, origin, size, scale);
  // The host stores any float in the style. Every label's size derives from
  // the font size, so an unusable one (NaN, huge) skips them all for the
  // frame; an unusable weight skips the leader lines: the UI library turns
  // sizes, positions and weights into integers.
  if (!(in.fontSizeMax >= 0.0f && in.fontSizeMax <= kLabelFontSizeLimit)) return;
  const float lineWeight = style.lineWeight.load();
  const bool leaderLines =
      style.leaderLines.load() && lineWeight >= 0.0f && lineWeight <= kLabelLineWeightLimit;
  const DrawStyle drawStyle{in.fontSizeMax, lineWeight, leaderLines, style.parallelToTrack.load(),
                            scale};

  TrackLabelLayout* layout = &labelScratch().fresh;
  if (how == Layout::ReuseOrFast) {
    layout = &view;
    const bool same = view.set && sameLayoutInputs(view.inputs, in) &&
                      (view.set == set || sameLabelSet(*view.set, *set));
    if (same) {
      view.set = set;  // an identical resend: keep the layout, drop the old set
    } else {
      view.set.reset();  // no layout while it is being made
      layOut(*set, font, origin, size, in, SpreadPass::Fast, workCap, view);
      view.set = set;
      view.inputs = in;
    }
  } else {
    layOut(*set, font, origin, size, in, how == Layout::FreshFast ? SpreadPass::Fast : SpreadPass::Reference,
           workCap, *layout);
  }
  emit(*set, *layout, drawList, font, origin, size, drawStyle);
}

std::vector<ImVec2> labelCentres(PopoutWindow& window, ImVec2 origin, ImVec2 size, SpreadPass pass,
                                 float scale) {
  std::vector<ImVec2> centres;
  if (!window.trackLabelsEnabled.load()) return centres;
  const ImFont* font = ImGui::GetFont();
  if (font == nullptr) return centres;
  const std::shared_ptr<const TrackLabelSet> set = currentTrackLabels(window);
  if (!set || set->labels.empty()) return centres;
  TrackLabelLayout& layout = labelScratch().fresh;
  layOut(*set, font, origin, size, layoutInputs(window.trackLabelStyle, font, origin, size, scale),
         pass, kSpreadWorkCap, layout);
  for (size_t i = 0; i < set->labels.size(); ++i) {
    centres.emplace_back(layout.centres[2 * i], layout.centres[2 * i + 1]);
  }
  return centres;
}

}  // namespace

void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass, uint64_t workCap, float scale) {
  guarded([&] {
    drawLabels(window, drawList, origin, size,
               pass == SpreadPass::Fast ? Layout::FreshFast : Layout::FreshReference, workCap, scale);
  });
}

void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                     float scale) {
  guarded([&] {
    drawLabels(window, drawList, origin, size, Layout::ReuseOrFast, kSpreadWorkCap, scale);
  });
}

std::vector<ImVec2> layOutTrackLabels(PopoutWindow& window, ImVec2 origin, ImVec2 size, SpreadPass pass,
                                      float scale) {
  return guardedOr(std::vector<ImVec2>{},
                   [&] { return labelCentres(window, origin, size, pass, scale); });
}
