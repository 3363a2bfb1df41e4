// The track label exports: label set, style, the enabled switch and hiding
// of overlapping labels. Host thread; each takes the registry lock only for
// its lookup.
#include "core/atomic_store.h"
#include "core/glyph_demand.h"
#include "core/guard.h"
#include "core/window_registry.h"
#include "labels/track_label_data.h"
#include "vantor_native.h"

extern "C" {

// Replaces the whole label set; nothing is merged with the previous one. Null names, a count of 0
// or less, or a missing required array parses to an empty set, which clears the window's labels.
void KXPOPOUT_SetTrackLabels(int id, const KXP_Char16* names, const float* labelX,
                             const float* labelY, const float* pointX, const float* pointY,
                             const int* firstPoint, const int* pointCount, const float* angle,
                             const float* scale, int count) {
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    // Filled by position, so the order must match TrackLabelInput's fields: neighbours share a
    // type, and two swapped float arrays would still compile. The cast is needed because
    // KXP_Char16 is wchar_t on Windows, a distinct type of the same 16-bit width.
    const TrackLabelInput in{reinterpret_cast<const char16_t*>(names),
                             labelX,
                             labelY,
                             pointX,
                             pointY,
                             firstPoint,
                             pointCount,
                             angle,
                             scale,
                             count};
    TrackLabelSet set = parseTrackLabels(in);
    // Must come before the store, which moves the labels out of set. Labels that parsing dropped
    // are not visited.
    for (const TrackLabel& label : set.labels) noteTextGlyphs(label.name, sizeof label.name);
    storeTrackLabels(*w, std::move(set));
  });
}

void KXPOPOUT_SetTrackLabelStyle(int id, float fontSizeMax, float lineWeight, float hideBeyond,
                                 bool leaderLines, bool spreadOverlapping, bool parallelToTrack,
                                 bool mergeSameName, float mergeBeyond, float industryBeyond,
                                 bool showRepairTracks, bool showDieselStands,
                                 bool showCoalLoaders, bool showInterchanges,
                                 float utilityHideBeyond, float hideAllBeyond,
                                 bool avoidTrackLines, float fontSizeMin) {
  // The fields are stored one by one, so a frame drawn meanwhile can mix old and new values.
  // Limits are applied at drawing: a fontSizeMax of 1025 skips every label, a lineWeight of 65
  // only the leader lines.
  guarded([&] {
    WindowRef w = registryFind(id);
    if (!w) return;
    TrackLabelStyle& s = w->trackLabelStyle;
    atomicStore(s.fontSizeMax, fontSizeMax);
    atomicStore(s.lineWeight, lineWeight);
    atomicStore(s.hideBeyond, hideBeyond);
    atomicStore(s.leaderLines, leaderLines);
    // Like fontSizeMax and avoidTrackLines, this is a layout input, so a change makes the next
    // frame lay out afresh; lineWeight, leaderLines and parallelToTrack affect only the drawing.
    atomicStore(s.spreadOverlapping, spreadOverlapping);
    atomicStore(s.parallelToTrack, parallelToTrack);
    atomicStore(s.mergeSameName, mergeSameName);
    atomicStore(s.mergeBeyond, mergeBeyond);
    atomicStore(s.industryBeyond, industryBeyond);
    atomicStore(s.showRepairTracks, showRepairTracks);
    atomicStore(s.showDieselStands, showDieselStands);
    atomicStore(s.showCoalLoaders, showCoalLoaders);
    atomicStore(s.showInterchanges, showInterchanges);
    atomicStore(s.utilityHideBeyond, utilityHideBeyond);
    atomicStore(s.hideAllBeyond, hideAllBeyond);
    atomicStore(s.avoidTrackLines, avoidTrackLines);
    atomicStore(s.fontSizeMin, fontSizeMin);
  });
}

// Disabling keeps the stored set, so enabling again needs no resend.
void KXPOPOUT_SetTrackLabelsEnabled(int id, bool enabled) {
  guarded([&] {
    if (WindowRef w = registryFind(id)) atomicStore(w->trackLabelsEnabled, enabled);
  });
}

// KXPOPOUT_SetTrackLabelStyle does not write this field, so sending a style leaves the choice in
// force.
void KXPOPOUT_SetTrackLabelHideOverlaps(int windowId, bool hide) {
  guarded([&] {
    if (WindowRef w = registryFind(windowId)) atomicStore(w->trackLabelStyle.hideOverlaps, hide);
  });
}

}  // extern "C"
