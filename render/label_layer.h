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

// The layer holds the view's last drawing, at this size and on the device
// drawn with now, and can be laid over a target: a frame whose labels are
// that drawing again need not copy them into its list.
bool labelLayerHolds(const LabelLayer* layer, float width, float height) noexcept;

// Shows the view's labels over what target holds: draws what labels holds
// (the view's background list with nothing but its labels in it, as drawn
// this frame) into the layer first unless the layer already holds the last
// drawing, then lays the layer over target and empties labels, so the UI
// library draws it no more. False, and nothing done, when the layer cannot
// be had: the labels are then drawn as they are.
bool showLabelLayer(std::shared_ptr<LabelLayer>& layer, ImDrawList* labels,
                    ID3D11RenderTargetView* target, float width, float height) noexcept;

// The labels are not the last drawing again: the next still frame draws the
// layer anew.
void forgetLabelLayer(LabelLayer* layer) noexcept;
