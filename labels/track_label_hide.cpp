// Hiding of overlapping labels over a uniform grid of the kept text boxes.
// Render thread (and tests): the scratch is process-wide and reused.
#include "labels/track_label_hide.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Extent {
  float minX, minY, maxX, maxY;
};

struct HideScratch {
  std::vector<uint32_t> order;   // labels with text, in the order they are kept
  std::vector<Extent> extents;   // each label's upright bounds
  std::vector<int32_t> cellHead; // first filed entry of each cell, or -1
  struct Entry {
    int32_t box;
    int32_t next;
  };
  std::vector<Entry> entries;
};

HideScratch& hideScratch() {
  static HideScratch s;
  return s;
}

bool finite(const LabelTextBox& b) {
  return std::isfinite(b.cx) && std::isfinite(b.cy) && std::isfinite(b.hw) && std::isfinite(b.hh) &&
         std::isfinite(b.cs) && std::isfinite(b.sn);
}

// Half extents of a box projected onto the unit axis (ux, uy).
float radiusAlong(const LabelTextBox& b, float ux, float uy) {
  return b.hw * std::fabs(b.cs * ux + b.sn * uy) + b.hh * std::fabs(-b.sn * ux + b.cs * uy);
}

// Separated along the axis when the centres lie at least the two radii apart.
bool separatedAlong(const LabelTextBox& a, const LabelTextBox& b, float ux, float uy) {
  const float d = std::fabs((b.cx - a.cx) * ux + (b.cy - a.cy) * uy);
  return !(radiusAlong(a, ux, uy) + radiusAlong(b, ux, uy) > d);
}

float slack(float v) { return 0.01f + 1e-5f * std::fabs(v); }

// The cell of a coordinate, the edge cell for one beyond the grid.
int cellOf(float v, float origin, float cell, int cells) {
  const float t = std::floor((v - origin) / cell);
  if (!(t >= 0.0f)) return 0;
  return t >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(t);
}

}  // namespace

bool textBoxesOverlap(const LabelTextBox& a, const LabelTextBox& b) {
  if (a.sn == 0.0f && b.sn == 0.0f && std::fabs(a.cs) == 1.0f && std::fabs(b.cs) == 1.0f) {
    return a.hw + b.hw > std::fabs(a.cx - b.cx) && a.hh + b.hh > std::fabs(a.cy - b.cy);
  }
  // two rectangles are apart when one of their four edge directions separates them
  return !(separatedAlong(a, b, a.cs, a.sn) || separatedAlong(a, b, -a.sn, a.cs) ||
           separatedAlong(a, b, b.cs, b.sn) || separatedAlong(a, b, -b.sn, b.cs));
}

void hideOverlappingLabels(const LabelTextBox* boxes, const uint8_t* hasText, const float* scales,
                           size_t n, float areaMinX, float areaMinY, float areaMaxX, float areaMaxY,
                           uint8_t* shown, uint64_t workCap) {
  HideScratch& s = hideScratch();
  s.order.clear();
  s.extents.resize(n);
  double sumW = 0.0, sumH = 0.0;
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (size_t i = 0; i < n; ++i) {
    const LabelTextBox& b = boxes[i];
    shown[i] = 1;
    if (!hasText[i]) continue;
    if (!finite(b) || !std::isfinite(scales[i])) {
      shown[i] = 0;
      continue;
    }
    const float ex = b.hw * std::fabs(b.cs) + b.hh * std::fabs(b.sn);
    const float ey = b.hw * std::fabs(b.sn) + b.hh * std::fabs(b.cs);
    s.extents[i] = {b.cx - ex, b.cy - ey, b.cx + ex, b.cy + ey};
    sumW += 2.0 * ex;
    sumH += 2.0 * ey;
    minX = std::fmin(minX, b.cx - ex);
    minY = std::fmin(minY, b.cy - ey);
    maxX = std::fmax(maxX, b.cx + ex);
    maxY = std::fmax(maxY, b.cy + ey);
    s.order.push_back(static_cast<uint32_t>(i));
  }
  const size_t m = s.order.size();
  if (m < 2) return;

  // larger scale first, then the host's order
  std::sort(s.order.begin(), s.order.end(), [&](uint32_t a, uint32_t b) {
    return scales[a] > scales[b] || (!(scales[b] > scales[a]) && a < b);
  });

  // The grid: cells about twice a mean box's size, at most 4 per box, over
  // the boxes' bounds kept within a map size of the map area.
  const float spanX = std::fmax(areaMaxX - areaMinX, 1.0f), spanY = std::fmax(areaMaxY - areaMinY, 1.0f);
  const float gx0 = std::fmax(minX, areaMinX - spanX), gy0 = std::fmax(minY, areaMinY - spanY);
  const float gx1 = std::fmin(maxX, areaMaxX + spanX), gy1 = std::fmin(maxY, areaMaxY + spanY);
  const float width = std::fmax(gx1 - gx0, 1.0f), height = std::fmax(gy1 - gy0, 1.0f);
  const double meanW = sumW / static_cast<double>(m), meanH = sumH / static_cast<double>(m);
  float cell = static_cast<float>(2.0 * std::sqrt(std::fmax(meanW * meanH, 1.0)));
  const double maxCells = 4.0 * static_cast<double>(m) + 16.0;
  const double cells = std::ceil(width / cell) * std::ceil(height / cell);
  if (!(cells <= maxCells)) cell *= static_cast<float>(std::sqrt(cells / maxCells)) * 1.001f;
  if (!(cell >= 1.0f)) cell = 1.0f;
  // at least one cell: bounds beyond a float's range make the cell infinite
  const int cellsX = static_cast<int>(std::fmax(std::fmin(std::ceil(width / cell), 4096.0f), 1.0f));
  const int cellsY = static_cast<int>(std::fmax(std::fmin(std::ceil(height / cell), 4096.0f), 1.0f));
  s.cellHead.assign(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY), -1);
  s.entries.clear();

  uint64_t work = 0;
  for (size_t o = 0; o < m; ++o) {
    const uint32_t i = s.order[o];
    if (work > workCap) {
      shown[i] = 0;
      continue;
    }
    // the cells of the bounds a little grown: boxes that overlap by a
    // rounding error still share one
    const Extent& e = s.extents[i];
    const int x0 = cellOf(e.minX - slack(e.minX), gx0, cell, cellsX);
    const int x1 = cellOf(e.maxX + slack(e.maxX), gx0, cell, cellsX);
    const int y0 = cellOf(e.minY - slack(e.minY), gy0, cell, cellsY);
    const int y1 = cellOf(e.maxY + slack(e.maxY), gy0, cell, cellsY);
    bool overlaps = false;
    for (int y = y0; y <= y1 && !overlaps; ++y) {
      for (int x = x0; x <= x1 && !overlaps; ++x) {
        ++work;
        for (int32_t k = s.cellHead[static_cast<size_t>(y) * cellsX + x]; k >= 0; k = s.entries[k].next) {
          ++work;
          const uint32_t j = static_cast<uint32_t>(s.entries[k].box);
          if (textBoxesOverlap(boxes[i], boxes[j])) {
            overlaps = true;
            break;
          }
        }
      }
    }
    if (overlaps) {
      shown[i] = 0;
      continue;
    }
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        int32_t& head = s.cellHead[static_cast<size_t>(y) * cellsX + x];
        s.entries.push_back({static_cast<int32_t>(i), head});
        head = static_cast<int32_t>(s.entries.size() - 1);
        ++work;
      }
    }
  }
}
