// The library's lock table, outermost first. A thread takes a lock only while
// every lock it already holds is above it (a smaller rank); two locks of one
// rank (the same lock of two records included) are never held together. A
// leaf takes none of the library's locks under it. Nothing waits without
// bound under a lock; the render thread waits only for locks whose holders
// never wait under them, and try-locks the rest.
//
// Threads: host (any managed thread calling the exports, several at once),
// render (the engine's: render events and device events; under Wine it may
// be a host thread), window (one per pop-out window), builder (the font atlas
// builder), saver (the overlay's settings saver), load/unload (the engine's
// UnityPluginLoad/Unload; DllMain takes no lock). Which engine calls may
// overlap: plugin/engine_calls.h.
//
//  0 the engine calls gate (plugin/engine_calls.h; the one instance in
//    plugin/engine_entry_d3d11.cpp): the device's objects and the shared UI.
//    render: try_lock, held through a whole render event, which is skipped
//    when it meets it; load, unload, device events (render): try_lock again
//    every millisecond for at most 5 s, held while the objects are made or
//    released (bounded waits under it: the font builder's end). Never taken
//    by window, host, builder or saver threads, nor by a release that runs
//    where it is posted. Under it: everything the render thread takes in a
//    frame, and 7, 8, 13 at a teardown.
//  1 targetsMutex (PresentTargets, render/present_targets.h: a pop-out
//    window's, none in the overlay's record): the swap chain, its view, size
//    and drawing thread. render: try_lock, held through a whole window frame
//    (blit, UI frame, Present); a frame that meets it is skipped. window:
//    try_lock for at most 1 s, answering sent messages, to take the swap
//    chain out at a close (window_close_win32.cpp). Never waited for: under
//    it the render thread may send the window thread a message (DXGI making,
//    resizing or presenting a swap chain).
//    Under it: 4, 5, 7, 8, 9, 10, 11, 13.
//  2 overlayCreateMutex (OverlayState): the overlay record made once.
//    host, render. Under it: 6; 7 and 8 when a record's last reference
//    drops there.
//  3 saveMutex (window_settings_file_win32.cpp): one read or save of the
//    settings file at a time, held through its file I/O (replace retries
//    bounded to about 1 s). window (load at start, save at close), saver,
//    load; never render or host. Under it: 12.
//  4 locoListMutex, locationListMutex (PopoutWindow): a name list and its
//    version. host: swap a new list in; render: held while the menu's rows
//    are drawn and a picked entry's command pushed. Under it: 5.
// Leaves:
//  5 events.mutex, the window's eventsMutex (InputEventQueue; also
//    OverlayState::overlayEvents): the event ring. window, render: push;
//    host: poll.
//  6 registryMutex (window_registry.cpp): id to record; one lookup, insert
//    or erase (WM_CREATE stores the HWND under it). Any thread.
//  7 the UI views lock (render/ui_view.cpp): live views, retired contexts.
//    render; any thread dropping a record's last reference.
//  8 the render releases lock (render_releases.cpp): the pending list. Any
//    thread: post; render: try_lock (a list being posted to waits for the
//    next event); device shutdown, unload: lock.
//  9 themeMutex (theme.cpp): the palette. host: set; render: apply, copy.
// 10 statusMutex, trackLabelsMutex (PopoutWindow): the status text, the
//    label set's pointer. host: store; render: copy, take a reference.
// 11 UiInputQueue::mutex (uiInput; OverlayState::overlayKeys): a view's
//    input and published claim. window (uiInput), host (overlayKeys): add;
//    render: take, publish; window: read the claim.
// 12 overlayPlacementMutex (OverlayState): the overlay's placement, held for
//    a copy only. render, saver, window, load.
// 13 the font builder's slot, then its hand-over (glyph_atlas_builder.cpp),
//    never held together: the builder's pointer; the request and the built
//    atlas (the builder thread is started under it). render: slot, and
//    try_lock on the hand-over (a frame never waits for the builder; builds
//    made inline, in tests, lock it); builder; device shutdown, unload (a
//    bounded wait for the thread's end).
// 14 saverMutex (overlay_saver_win32.cpp): the saver thread's start and
//    stop. render, unload.
// 15 outcomeMutex (WindowStartup, window_thread_win32.h): whether a window
//    came in time. host (create), window.
// No lock: the glyph demand (atomic words), a record's scalars (atomics).
#pragma once

namespace lock_order {

enum Rank : int {
  kEngineCalls = 0,
  kTargets,
  kOverlayCreate,
  kSettingsSave,
  kNameList,
  kEvents,  // the first leaf
  kRegistry,
  kUiViews,
  kRenderReleases,
  kTheme,
  kRecordText,
  kUiInput,
  kOverlayPlacement,
  kGlyphBuilder,
  kOverlaySaver,
  kWindowStartup,
};

constexpr Rank kFirstLeaf = kEvents;

// Every nesting the code takes: outer held while inner is taken.
struct Nesting {
  Rank outer, inner;
};
constexpr Nesting kNestings[] = {
    {kEngineCalls, kTargets},            // a window frame
    {kEngineCalls, kOverlayCreate},      // the overlay frame's record
    {kEngineCalls, kEvents},             // the overlay's map input and commands
    {kEngineCalls, kRegistry},           // the render event's window looked up
    {kEngineCalls, kUiViews},            // a view's context made, or all destroyed at a teardown
    {kEngineCalls, kRenderReleases},     // the list run at an event, a shutdown, the unload
    {kEngineCalls, kTheme},              // the palette for the overlay, the UI's first style
    {kEngineCalls, kUiInput},            // the overlay's keys taken
    {kEngineCalls, kOverlayPlacement},   // the overlay's placement copied
    {kEngineCalls, kGlyphBuilder},       // an atlas asked for; the builder stopped at a teardown
    {kEngineCalls, kOverlaySaver},       // the saver started from an overlay frame
    {kTargets, kNameList},               // the menus in a window frame
    {kTargets, kEvents},                 // commands from a window frame
    {kTargets, kUiViews},                // a view's context made, an atlas taken into use
    {kTargets, kTheme},                  // the palette for a frame
    {kTargets, kRecordText},             // the status line, the label set
    {kTargets, kUiInput},                // input taken, the claim published
    {kTargets, kGlyphBuilder},           // an atlas asked for or taken
    {kTargets, kRenderReleases},         // a label layer made anew: the old texture's release posted
    {kOverlayCreate, kRegistry},         // the overlay's record looked up, inserted
    {kOverlayCreate, kUiViews},          // a record dropped there: its view retired
    {kOverlayCreate, kRenderReleases},   // and its context's release posted
    {kSettingsSave, kOverlayPlacement},  // the overlay's lines saved or read
    {kNameList, kEvents},                // a list entry picked
};

constexpr bool followsTable() {
  for (const Nesting& n : kNestings)
    if (!(n.outer < n.inner && n.outer < kFirstLeaf)) return false;
  return true;
}
static_assert(followsTable(), "a lock is taken only under locks above it, none under a leaf");

}  // namespace lock_order
