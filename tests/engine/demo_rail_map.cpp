// The demo's rail map drawn with the CPU: land, a lake, a grid, tracks with
// ballast and rails, stations; and labels at the stations. Demo main thread.
#include "engine/demo_rail_map.h"

#include <algorithm>
#include <cmath>

namespace {

// Both public functions build a Canvas from the same size and rotation and send fraction
// coordinates through its toPixel, so labels land on the stations as drawn. The tables in tracks()
// and stations() feed both. drawRailMap paints in layers, each over the last, while railMapLabels
// uses the transform alone and leaves the canvas without pixels.
struct Pt {
  float x, y;  // fractions, y from the bottom
};
struct Track {
  std::vector<Pt> points;
};
struct Station {
  Pt at;
  const wchar_t* name;
  // Index into tracks(), used without a range check, so reordering that table means changing these
  // numbers too.
  int track;
};

const std::vector<Track>& tracks() {
  static const std::vector<Track> t = {
      {{{0.02f, 0.30f}, {0.20f, 0.34f}, {0.38f, 0.42f}, {0.55f, 0.45f}, {0.72f, 0.52f}, {0.98f, 0.60f}}},
      {{{0.38f, 0.42f}, {0.42f, 0.60f}, {0.50f, 0.78f}, {0.62f, 0.96f}}},
      {{{0.55f, 0.45f}, {0.60f, 0.30f}, {0.70f, 0.16f}, {0.88f, 0.06f}}},
      {{{0.72f, 0.52f}, {0.80f, 0.70f}, {0.94f, 0.82f}}},
  };
  return t;
}

// Names as players give them, some in other scripts.
const std::vector<Station>& stations() {
  static const std::vector<Station> s = {
      {{0.20f, 0.34f}, L"Westbrook", 0},
      {{0.38f, 0.42f}, L"Ironvale Junction", 0},
      {{0.72f, 0.52f}, L"\x0425\x0430\x0440\x043B\x043E\x0443 \x0414\x0432\x043E\x0440", 0},  // Харлоу Двор
      {{0.42f, 0.60f}, L"\x0141\x00F3" L"d\x017A Kaliska", 1},                                         // Łódź Kaliska
      {{0.50f, 0.78f}, L"\x03A0\x03B5\x03CD\x03BA\x03B1", 1},                                     // Πεύκα
      {{0.70f, 0.16f}, L"\x70AD\x9271 Coal Hollow", 2},                                            // 炭鉱
      {{0.60f, 0.30f}, L"\x3057\x3093\x3067\x3093", 2},                                            // しんでん
      {{0.94f, 0.82f}, L"\xC815\xC0C1 Summit", 3},                                                  // 정상
  };
  return s;
}

// Points of a track within `reach` (a fraction of the map) of a place on it,
// a step apart, as a game hands over the track near a label's station.
std::vector<Pt> trackNear(const Track& t, Pt at, float reach, float step) {
  std::vector<Pt> out;
  for (size_t i = 1; i < t.points.size(); ++i) {
    const Pt a = t.points[i - 1], b = t.points[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = std::max(1, int(len / step));
    for (int k = 0; k < n; ++k) {
      const float f = float(k) / n;
      const Pt p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
      if (std::hypot(p.x - at.x, p.y - at.y) <= reach) out.push_back(p);
    }
  }
  return out;
}

// The leg of a track nearest a place on it (its direction is the label's).
size_t nearestLeg(const Track& t, Pt at) {
  size_t best = 1;
  float bestD = 1e9f;
  for (size_t i = 1; i < t.points.size(); ++i) {
    const Pt a = t.points[i - 1], b = t.points[i];
    const float d = std::hypot((a.x + b.x) / 2 - at.x, (a.y + b.y) / 2 - at.y) - std::hypot(b.x - a.x, b.y - a.y) / 2;
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

struct Canvas {
  int w, h;
  float cosR, sinR;
  std::vector<uint32_t> px;

  // fraction (y up) to pixel, turned about the centre
  void toPixel(Pt p, float& x, float& y) const {
    // Offsets are scaled to pixels before the turn, so a map that is not square keeps its shapes.
    // At 800x560 without rotation, (0.20, 0.34) gives dx -240 and dy 89.6, hence pixel (160,
    // 369.6).
    const float dx = (p.x - 0.5f) * w, dy = (0.5f - p.y) * h;
    x = w * 0.5f + dx * cosR - dy * sinR;
    y = h * 0.5f + dx * sinR + dy * cosR;
  }
  void disc(float cx, float cy, float r, uint32_t colour) {
    // The box is clipped to the canvas, since a turned map pushes shapes past the edges. px must
    // already hold w * h pixels.
    const int x0 = std::max(0, int(cx - r)), x1 = std::min(w - 1, int(cx + r + 1));
    const int y0 = std::max(0, int(cy - r)), y1 = std::min(h - 1, int(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) px[size_t(y) * w + x] = colour;
  }
  void line(Pt a, Pt b, float r, uint32_t colour) {
    float ax, ay, bx, by;
    toPixel(a, ax, ay);
    toPixel(b, bx, by);
    // Discs sit at most half a radius apart, but no closer than about 0.5 px: 100 px at radius 4
    // takes 50 steps. The minimum of 1 keeps the division below valid for a line of no length.
    const int steps = std::max(1, int(std::hypot(bx - ax, by - ay) / std::max(0.5f, r * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
      const float t = float(i) / steps;
      disc(ax + (bx - ax) * t, ay + (by - ay) * t, r, colour);
    }
  }
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (b << 16) | (g << 8) | r; }

Canvas canvas(int width, int height, float rotationDegrees) {
  const float r = rotationDegrees * 0.017453292f;
  return Canvas{width, height, std::cos(r), std::sin(r), {}};
}

}  // namespace

std::vector<uint32_t> drawRailMap(int width, int height, float rotationDegrees) {
  Canvas c = canvas(width, height, rotationDegrees);
  c.px.assign(size_t(width) * height, rgb(196, 206, 170));  // land
  // the lake, as a ring of discs so that it turns with the map
  for (float a = 0; a < 6.283f; a += 0.3f)
    c.line({0.18f + 0.06f * std::cos(a), 0.72f + 0.08f * std::sin(a)}, {0.18f, 0.72f}, 9.0f,
           rgb(120, 168, 210));
  for (int i = 1; i < 10; ++i) {  // grid
    const float f = i / 10.0f;
    c.line({f, 0.0f}, {f, 1.0f}, 0.5f, rgb(184, 194, 160));
    c.line({0.0f, f}, {1.0f, f}, 0.5f, rgb(184, 194, 160));
  }
  // All ballast goes down before any rail, otherwise a branch's ballast would cover the rails of
  // the line it leaves.
  for (const Track& t : tracks())
    for (size_t i = 1; i < t.points.size(); ++i) c.line(t.points[i - 1], t.points[i], 4.0f, rgb(150, 130, 110));
  for (const Track& t : tracks())
    for (size_t i = 1; i < t.points.size(); ++i) c.line(t.points[i - 1], t.points[i], 1.5f, rgb(50, 45, 45));
  for (const Station& s : stations()) {
    float x, y;
    c.toPixel(s.at, x, y);
    c.disc(x, y, 8.0f, rgb(40, 40, 60));
    c.disc(x, y, 5.5f, rgb(235, 90, 60));
  }
  return c.px;
}

RailMapLabels railMapLabels(int width, int height, float rotationDegrees) {
  const Canvas c = canvas(width, height, rotationDegrees);
  auto toFraction = [&](Pt p, float& fx, float& fy) {
    float x, y;
    c.toPixel(p, x, y);
    fx = x / width;
    fy = 1.0f - y / height;
  };
  RailMapLabels out;
  for (const Station& s : stations()) {
    const Track& t = tracks()[size_t(s.track)];
    float fx, fy;
    toFraction(s.at, fx, fy);
    out.names += s.name;
    out.names += L'\n';
    out.x.push_back(fx);
    out.y.push_back(fy);
    // the label's own track near its station, not the whole line
    const std::vector<Pt> near = trackNear(t, s.at, 0.035f, 0.02f);
    out.firstPoint.push_back(int(out.pointX.size()));
    out.pointCount.push_back(int(near.size()));
    for (Pt p : near) {
      toFraction(p, fx, fy);
      out.pointX.push_back(fx);
      out.pointY.push_back(fy);
    }
    // direction of the track at the station, in screen degrees
    const size_t leg = nearestLeg(t, s.at);
    float ax, ay, bx, by;
    c.toPixel(t.points[leg - 1], ax, ay);
    c.toPixel(t.points[leg], bx, by);
    out.angle.push_back(std::atan2(by - ay, bx - ax) * 57.29578f);
  }
  return out;
}
