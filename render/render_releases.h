// Releases that must happen on the engine's render thread, outside any frame:
// objects that Wine's Direct3D (and the UI library) may only let go of on the
// thread that draws. Any thread posts one; the render thread runs what is
// listed at the start of every render event, window and overlay alike.
#pragma once
#include <functional>

using RenderRelease = std::function<void()>;

// Any thread. The release runs once: on the render thread, or at device
// shutdown or unload if no render event comes first. It must not throw.
void postRenderRelease(RenderRelease release);

// Render thread, at the start of every render event. Never waits: while
// another thread is posting this very moment, the list waits for the next
// event. The releases run after the list's lock is let go, so one may post.
void runRenderReleases() noexcept;

// Device shutdown and unload: runs everything still listed.
void runAllRenderReleases() noexcept;
