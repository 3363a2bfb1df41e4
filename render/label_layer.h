// A pop-out window's track labels kept as a picture. While a frame's labels
// are the last frame's drawing again (a map standing still), the frame lays
// that picture over the map in one draw instead of drawing every glyph and
// leader line again: under a software rasteriser (Wine on Mesa's llvmpipe)
// those thousands of small triangles cost many times the rest of the frame.
// The picture holds the labels' colours premultiplied by their coverage, so
// laying it over the map gives what drawing them there gives, to within one
// level of rounding. Render thread only.
#pragma once
#include <d3d11.h>

#include <memory>

#include "imgui.h"

struct LabelLayer;

// Shows what labels holds (the view's background list with nothing but its
// labels in it, as drawn this frame) over what target holds: draws it into
// the layer first unless the layer already holds it, then lays the layer
// over target and empties labels, so the UI library draws it no more. False,
// and nothing done, when the layer cannot be had: the labels are then drawn
// as they are.
bool showLabelLayer(std::shared_ptr<LabelLayer>& layer, ImDrawList* labels,
                    ID3D11RenderTargetView* target, float width, float height) noexcept;

// The labels are not the last drawing again: the next still frame draws the
// layer anew.
void forgetLabelLayer(LabelLayer* layer) noexcept;
