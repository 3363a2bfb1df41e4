// Lays out a window's track labels afresh each frame (measure, spread, avoid,
// tether) and draws leader lines and outlined, optionally turned texts.
// Render thread, inside a UI frame; holds trackLabelsMutex throughout.
#include "labels/track_label_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/guard.h"
#include "labels/track_label_layout.h"
#include "labels/track_label_spread.h"

namespace {

const ImU32 kLeaderDark = IM_COL32(0, 0, 0, 180);
const ImU32 kLeaderLight = IM_COL32(255, 255, 255, 220);
const ImU32 kTextOutline = IM_COL32(0, 0, 0, 220);
const ImU32 kTextColour = IM_COL32(255, 255, 255, 255);
constexpr float kLeaderDarkExtra = 1.5f;
constexpr float kLeaderMinLength = 10.0f;
constexpr float kLabelFontSizeLimit = 1024.0f;
constexpr float kLabelLineWeightLimit = 64.0f;

// Reused every frame: once the label count is stable no frame allocates.
// Only the render thread draws labels, so one process-wide set serves all
// windows (a thread_local's destructor would run on the engine's thread,
// possibly after the library is gone).
struct LabelScratch {
  std::vector<LabelBox> boxes;
  std::vector<ImVec2> anchors;
  std::vector<ImVec2> textSizes;
  std::vector<float> fontSizes;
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

void drawLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                SpreadPass pass) {
  if (drawList == nullptr || !window.trackLabelsEnabled.load()) return;
  std::lock_guard<std::mutex> lock(window.trackLabelsMutex);
  const std::vector<TrackLabel>& labels = window.trackLabels;
  if (labels.empty()) return;
  ImFont* font = ImGui::GetFont();
  if (font == nullptr) return;

  const TrackLabelStyle& style = window.trackLabelStyle;
  const float fontSizeMax = style.fontSizeMax.load();
  const float lineWeight = style.lineWeight.load();
  // The host stores any float here. Every label's size derives from the
  // font size, so an unusable one skips them all for the frame; an unusable
  // weight skips the leader lines (the UI library turns both into integers).
  if (!(fontSizeMax >= 0.0f && fontSizeMax <= kLabelFontSizeLimit)) return;
  const bool leaderLines =
      style.leaderLines.load() && lineWeight >= 0.0f && lineWeight <= kLabelLineWeightLimit;
  const bool spread = style.spreadOverlapping.load();
  const bool parallel = style.parallelToTrack.load();

  const size_t n = labels.size();
  const size_t storedPoints = std::min(window.trackPointX.size(), window.trackPointY.size());
  const float* pointX = window.trackPointX.data();
  const float* pointY = window.trackPointY.data();

  LabelScratch& s = labelScratch();
  s.boxes.resize(n);
  s.anchors.resize(n);
  s.textSizes.resize(n);
  s.fontSizes.resize(n);

  // measure
  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    s.fontSizes[i] = fontSizeMax * label.scale;
    s.textSizes[i] = font->CalcTextSizeA(s.fontSizes[i], FLT_MAX, 0.0f, label.name, nameEnd(label));
    s.anchors[i] = screenPoint(label.x, label.y, origin, size);
    LabelBox& box = s.boxes[i];
    box.hw = s.textSizes[i].x / 2.0f + kLabelPadding;
    box.hh = s.textSizes[i].y / 2.0f + kLabelPadding;
    box.left = s.anchors[i].x - box.hw;
    box.top = s.anchors[i].y - box.hh;
  }

  if (spread) {
    if (pass == SpreadPass::Fast) {
      spreadLabelsFast(s.boxes.data(), n);
    } else {
      spreadLabelsReference(s.boxes.data(), n);
    }
  }

  if (style.avoidTrackLines.load()) {
    for (size_t i = 0; i < n; ++i) {
      avoidTrackLine(s.boxes[i], labels[i], clippedRun(labels[i], storedPoints), pointX, pointY,
                     origin, size);
    }
  }

  for (size_t i = 0; i < n; ++i) tetherToAnchor(s.boxes[i], s.anchors[i]);

  // every leader line before any text, so texts cover lines
  if (leaderLines) {
    for (size_t i = 0; i < n; ++i) {
      const ImVec2 c = boxCentre(s.boxes[i]);
      const PointRun run = clippedRun(labels[i], storedPoints);
      for (size_t p = run.begin; p < run.end; ++p) {
        const ImVec2 q = screenPoint(pointX[p], pointY[p], origin, size);
        const float dx = q.x - c.x, dy = q.y - c.y;
        if (!(dx * dx + dy * dy >= kLeaderMinLength * kLeaderMinLength)) continue;
        drawList->AddLine(c, q, kLeaderDark, lineWeight + kLeaderDarkExtra);
        drawList->AddLine(c, q, kLeaderLight, lineWeight);
      }
    }
  }

  for (size_t i = 0; i < n; ++i) {
    const TrackLabel& label = labels[i];
    const ImVec2 c = boxCentre(s.boxes[i]);
    const ImVec2 t(c.x - s.textSizes[i].x / 2.0f, c.y - s.textSizes[i].y / 2.0f);
    const float fontSize = s.fontSizes[i];
    const char* end = nameEnd(label);
    const int firstVertex = drawList->VtxBuffer.Size;
    drawList->AddText(font, fontSize, ImVec2(t.x - 1.0f, t.y), kTextOutline, label.name, end);
    drawList->AddText(font, fontSize, ImVec2(t.x + 1.0f, t.y), kTextOutline, label.name, end);
    drawList->AddText(font, fontSize, ImVec2(t.x, t.y - 1.0f), kTextOutline, label.name, end);
    drawList->AddText(font, fontSize, ImVec2(t.x, t.y + 1.0f), kTextOutline, label.name, end);
    drawList->AddText(font, fontSize, t, kTextColour, label.name, end);
    if (parallel) {
      const float a = label.angle * kDegToRad;
      const float cs = std::cos(a), sn = std::sin(a);
      for (int v = firstVertex; v < drawList->VtxBuffer.Size; ++v) {
        ImVec2& pos = drawList->VtxBuffer.Data[v].pos;
        const float x = pos.x - c.x, y = pos.y - c.y;
        pos = ImVec2(c.x + cs * x - sn * y, c.y + sn * x + cs * y);
      }
    }
  }
}

}  // namespace

void drawTrackLabelsWith(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size,
                         SpreadPass pass) {
  guarded([&] { drawLabels(window, drawList, origin, size, pass); });
}

void DrawTrackLabels(PopoutWindow& window, ImDrawList* drawList, ImVec2 origin, ImVec2 size) {
  drawTrackLabelsWith(window, drawList, origin, size, SpreadPass::Fast);
}
