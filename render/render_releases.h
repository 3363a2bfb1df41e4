// Releases that must happen on the engine's render thread, outside any frame:
// objects that Wine's Direct3D (and the UI library) may only let go of on the
// thread that draws. Any thread posts one; the render thread runs what is
// listed at the start of every render event, window and overlay alike.
#pragma once
#include <cstdint>
#include <functional>

using RenderRelease = std::function<void()>;

// Any thread. The release runs once: on the render thread, or at device
// shutdown or unload if no render event comes first; after the unload (no
// render event comes any more) at once, on the posting thread. It must not
// throw.
// thread, when not 0, is the only thread whose render events may run it:
// the one that drew with what it releases (a swap chain let go of on another
// thread leaves Wine's Direct3D on the drawing thread pointing at the freed
// swap chain, and its draws are lost).
void postRenderRelease(RenderRelease release, uint32_t thread = 0);

// Render thread, at the start of every render event; thread is the calling
// thread's id. Runs what is listed for any thread and for this one; the rest
// stays listed. Never waits: while another thread is posting this very
// moment, the list waits for the next event. The releases run after the
// list's lock is let go, so one may post.
void runRenderReleases(uint32_t thread = 0) noexcept;

// Device shutdown and unload: runs everything still listed, for any thread.
void runAllRenderReleases() noexcept;

// Unload, after its own releases: no render event runs the list from now on,
// so a release posted later (a window thread that outlived the unload letting
// go of its swap chain) runs where it is posted; what is listed runs now.
// Load and device initialisation list them again.
void endRenderReleases() noexcept;
void resumeRenderReleases() noexcept;
