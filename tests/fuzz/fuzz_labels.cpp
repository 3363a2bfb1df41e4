// Track label data and drawing. Two halves, chosen by the first byte:
// - boxes straight from the input (any floats) spread by the fast and by the
//   plain pass must come out bit for bit the same (the fast pass without its
//   work cap, and with it whenever it says it finished, which it always does
//   below 200 boxes);
// - a label set from the input through KXPOPOUT_SetTrackLabels (names,
//   positions, angles, scales, point runs, any floats) and a style, drawn:
//   every stored run lies inside the points, the stored labels are usable,
//   a fresh layout with either spreading pass gives the same draw list (at
//   the frames' work cap too, below 200 labels), a frame that reuses its
//   layout draws what a fresh one draws, and with hiding on no two drawn
//   texts overlap.
// A boundary input (fuzz_check.h) has a count next to the fast pass's
// thresholds, 64 and 200: the boxes repeated or cut to it, or that many labels.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/window_registry.h"
#include "fuzz_check.h"
#include "fuzz_ui.h"
#include "labels/track_label_data.h"
#include "labels/track_label_spread.h"
#include "render/track_label_testing.h"
#include "vantor_native.h"

namespace {

constexpr size_t kBoundaryCounts[] = {63, 64, 65, 199, 200, 201};
constexpr int kBoundaries = static_cast<int>(sizeof kBoundaryCounts / sizeof kBoundaryCounts[0]);
// Below this many labels the fast pass never reaches the frames' work cap.
constexpr size_t kAlwaysFinished = 200;

void spreadPassesAgree(FuzzedDataProvider& in, int boundary) {
  // up to 360 boxes: past the count at which the fast pass takes its grid
  // (300), not so many that the plain pass's all pairs slow the fuzzing down
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, 360);
  const float spanX = in.ConsumeFloatingPointInRange<float>(1.0f, 4000.0f);
  const float spanY = in.ConsumeFloatingPointInRange<float>(1.0f, 4000.0f);
  std::vector<LabelBox> boxes;
  boxes.reserve(n);
  for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    LabelBox b;
    b.left = fuzzHostFloat(in, 0.0f, spanX);
    b.top = fuzzHostFloat(in, 0.0f, spanY);
    b.hw = fuzzHostFloat(in, 3.0f, 120.0f);
    b.hh = fuzzHostFloat(in, 3.0f, 20.0f);
    boxes.push_back(b);
    // piles: several boxes on one spot are the hard case for the grid
    for (int copies = in.ConsumeIntegralInRange<int>(0, 3); copies > 0 && boxes.size() < n; --copies)
      boxes.push_back(b);
  }
  if (boundary >= 0) {  // the boxes read, repeated (piles) or cut to the count
    const size_t read = boxes.size();
    if (read == 0) boxes.push_back(LabelBox{400.0f, 300.0f, 30.0f, 10.0f});
    while (boxes.size() < kBoundaryCounts[boundary]) boxes.push_back(boxes[boxes.size() % (read ? read : 1)]);
    boxes.resize(kBoundaryCounts[boundary]);
  }
  std::vector<LabelBox> plain = boxes, uncapped = boxes, capped = boxes;
  spreadLabelsReference(plain.data(), plain.size());
  FUZZ_CHECK(spreadLabelsFast(uncapped.data(), uncapped.size(), UINT64_MAX));
  const bool finished = spreadLabelsFast(capped.data(), capped.size());
  const size_t bytes = boxes.size() * sizeof(LabelBox);
  FUZZ_CHECK(bytes == 0 || std::memcmp(uncapped.data(), plain.data(), bytes) == 0);
  FUZZ_CHECK(finished || boxes.size() >= kAlwaysFinished);
  FUZZ_CHECK(bytes == 0 || !finished || std::memcmp(capped.data(), plain.data(), bytes) == 0);
}

// The vertices one drawing call adds to the foreground list.
template <class Draw>
std::vector<ImDrawVert> drawnBy(Draw draw) {
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const int before = list->VtxBuffer.Size;
  draw(list);
  return std::vector<ImDrawVert>(list->VtxBuffer.Data + before, list->VtxBuffer.Data + list->VtxBuffer.Size);
}

bool sameVertices(const std::vector<ImDrawVert>& a, const std::vector<ImDrawVert>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void labelSetDrawn(FuzzedDataProvider& in, int boundary) {
  int32_t count = in.ConsumeIntegralInRange<int32_t>(-2, 360);
  if (boundary >= 0) count = static_cast<int32_t>(kBoundaryCounts[boundary]);
  const std::u16string names = fuzzHostText(in, 800);
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  std::vector<float> x(n), y(n), angle(n), scale(n);
  std::vector<int32_t> first(n), points(n);
  int32_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    x[i] = fuzzHostFloat(in, -0.2f, 1.2f);
    y[i] = fuzzHostFloat(in, -0.2f, 1.2f);
    angle[i] = fuzzHostFloat(in, -360.0f, 360.0f);
    scale[i] = fuzzHostFloat(in, 0.0f, 3.0f);
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {  // a run out of order or out of range
      first[i] = in.ConsumeIntegralInRange<int32_t>(-3, 80);
      points[i] = in.ConsumeIntegralInRange<int32_t>(-3, 80);
    } else {
      first[i] = next;
      points[i] = in.ConsumeIntegralInRange<int32_t>(0, 4);
      next += points[i];
    }
  }
  // the host passes as many points as the runs reach
  const int64_t total = n ? trackPointTotal(first.data(), points.data(), count) : 0;
  std::vector<float> px(static_cast<size_t>(total) + 1), py(px.size());
  for (size_t p = 0; p < px.size(); ++p) {
    px[p] = fuzzHostFloat(in, -0.2f, 1.2f);
    py[p] = fuzzHostFloat(in, -0.2f, 1.2f);
  }
  const bool withScale = in.ConsumeBool();

  FuzzUi ui(1024.0f, 768.0f);
  const int32_t id = drawWindowId();
  WindowRef window = makePopoutWindow();
  registryInsert(id, window);
  KXPOPOUT_SetTrackLabelStyle(id, fuzzHostFloat(in, 0.0f, 40.0f), fuzzHostFloat(in, 0.0f, 5.0f),
                              3000.0f, in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(), true,
                              150.0f, 200.0f, true, true, true, true, 200.0f, 8000.0f,
                              in.ConsumeBool(), 8.0f);
  KXPOPOUT_SetTrackLabels(id, reinterpret_cast<const KXP_Char16*>(names.c_str()), x.data(),
                          y.data(), px.data(), py.data(), first.data(), points.data(), angle.data(),
                          withScale ? scale.data() : nullptr, count);
  std::shared_ptr<const TrackLabelSet> set;
  {
    std::lock_guard<std::mutex> lock(window->trackLabelsMutex);
    set = window->trackLabels;
  }
  if (set) {
    FUZZ_CHECK(set->pointX.size() == set->pointY.size());
    FUZZ_CHECK(set->labels.size() <= n);
    for (const TrackLabel& l : set->labels) {
      FUZZ_CHECK(l.name[sizeof l.name - 1] == 0);
      FUZZ_CHECK(l.firstPoint >= 0 && l.pointCount >= 0);
      FUZZ_CHECK(int64_t{l.firstPoint} + l.pointCount <= static_cast<int64_t>(set->pointX.size()));
      FUZZ_CHECK(std::isfinite(l.x) && std::isfinite(l.y) && std::isfinite(l.angle) &&
                 std::isfinite(l.scale));
    }
  }
  const ImVec2 origin(in.ConsumeFloatingPointInRange<float>(0.0f, 100.0f), 0.0f);
  const ImVec2 area(in.ConsumeFloatingPointInRange<float>(0.0f, 920.0f),
                    in.ConsumeFloatingPointInRange<float>(0.0f, 768.0f));
  const bool hide = in.ConsumeBool();
  KXPOPOUT_SetTrackLabelHideOverlaps(id, hide);
  ImGui::NewFrame();
  if (hide) {
    const std::vector<LabelTextBox> texts = drawnTrackLabelTexts(*window, origin, area);
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t k = i + 1; k < texts.size(); ++k) FUZZ_CHECK(!textBoxesOverlap(texts[i], texts[k]));
  }
  const auto plain = drawnBy([&](ImDrawList* l) {
    drawTrackLabelsWith(*window, l, origin, area, SpreadPass::Reference);
  });
  const auto uncapped = drawnBy([&](ImDrawList* l) {
    drawTrackLabelsWith(*window, l, origin, area, SpreadPass::Fast, UINT64_MAX);
  });
  const auto fresh = drawnBy([&](ImDrawList* l) {
    drawTrackLabelsWith(*window, l, origin, area, SpreadPass::Fast);
  });
  ImGui::Render();
  checkDrawnFrame(ui);
  FUZZ_CHECK(sameVertices(plain, uncapped));
  FUZZ_CHECK(!set || set->labels.size() >= kAlwaysFinished || sameVertices(plain, fresh));
  for (int frame = 0; frame < 2; ++frame) {  // laid out, then reused
    ImGui::NewFrame();
    const auto drawn = drawnBy([&](ImDrawList* l) { DrawTrackLabels(*window, l, origin, area); });
    ImGui::Render();
    checkDrawnFrame(ui);
    FUZZ_CHECK(sameVertices(drawn, fresh));
  }
  registryErase(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int boundary = fuzzBoundary(in, kBoundaries);
  if (in.ConsumeBool()) {
    spreadPassesAgree(in, boundary);
  } else {
    labelSetDrawn(in, boundary);
  }
  return 0;
}
