// Placeholder: label layout and drawing are built in their own change.
#include "labels/track_label_draw.h"

void DrawTrackLabels(PopoutWindow&, ImDrawList*, ImVec2, ImVec2) {}
