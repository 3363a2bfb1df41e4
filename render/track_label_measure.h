// What a view's track label layout takes from the UI library: the texts'
// sizes in the fonts they are drawn with, and the layout's inputs with the
// font's metrics (by which a saved layout is kept). The layout itself is
// labels/track_label_layout.h's. Render thread, inside a UI frame.
#pragma once
#include <cstdint>

#include "core/track_label_types.h"
#include "imgui.h"
#include "labels/track_label_layout.h"
#include "render/track_label_draw.h"

TrackLabelLayoutInputs trackLabelLayoutInputs(const TrackLabelStyle& style, const ImFont* font, ImVec2 origin,
                                              ImVec2 size, float scale, const TrackLabelView& view);

// Measures every label's text with the font it is drawn in (the view's
// font, or the outline font near its size) and lays the set out into out.
void layOutTrackLabelSet(const TrackLabelSet& set, const ImFont* font, const TrackLabelLayoutInputs& in,
                         SpreadPass pass, uint64_t workCap, TrackLabelPlacement& out);
