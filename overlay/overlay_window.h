// The overlay's UI pass: its input feed and the "Ironvale Map" window with the
// map image, its map events, labels, corner mark, close command and interface.
// Render thread, inside one UI frame; no Direct3D here, so it runs natively too.
#pragma once
#include "core/popout_window.h"
#include "imgui.h"
#include "overlay/overlay_state.h"
#include "theme/theme_palette.h"

// Makes the shader view of the host's map texture for this frame; null when
// none can be made. The caller owns the view until the next overlay frame.
using MakeOverlayMapView = ImTextureID (*)(void* texture);
// Called once the player moved, sized or collapsed the overlay window and
// let go of the mouse, after the new placement is in the state's store.
using OverlayPlacementChanged = void (*)();

// Display size, mouse and buttons from the state; the wheel is taken by
// exchange with 0 (raw units of 120 per notch); the keys the host sent go to
// the record's interface (dropped without a record). Before NewFrame.
void feedOverlayInput(OverlayState& s, float width, float height, PopoutWindow* record = nullptr);

// Everything between NewFrame and Render. record is the overlay's record
// (found through overlayWindowHandle before the frame chose its UI context);
// null when none could be made, or the host destroyed it just then: only the
// map and its events remain.
// scale is the interface's (1 as at 96 DPI): the window's first placement,
// the corner mark and the map interface are their 96 DPI sizes times it.
// The window appears at the remembered placement, kept inside the picture,
// or at the first-use defaults when there is none.
void drawOverlayWindow(OverlayState& s, PopoutWindow* record, const ThemePalette& palette,
                       MakeOverlayMapView makeView, float scale,
                       OverlayPlacementChanged placementChanged = nullptr);
