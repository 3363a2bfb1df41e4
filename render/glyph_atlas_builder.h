// Builds the shared font atlas off the render thread: the render thread
// posts a request (the sizes in use and the characters in use) and, at a
// frame boundary, takes the finished atlas; a thread of the library's own
// does the building and stays until the library stops it (unload, the
// interface's shutdown). Neither side waits for the other's work: the lock
// is held only to hand a pointer over, and the render thread only tries it.
#pragma once
#include <cstdint>
#include <memory>

#include "render/glyph_atlas.h"

// Render thread: hands the request over, replacing one still waiting; the
// builder thread starts with the first. False when the hand-over lock was
// busy this instant or no thread could be started (try again later).
bool postGlyphAtlasRequest(std::unique_ptr<GlyphAtlasRequest>& request) noexcept;
// Render thread, never waits: true once the builder has nothing left to do
// for what was posted, with the build in out (null when it failed); false
// while it is still at work (or the lock was busy this instant).
bool takeBuiltGlyphAtlas(std::unique_ptr<BuiltGlyphAtlas>& out) noexcept;
// A request posted and not yet taken back as a build.
bool glyphAtlasBuildPending() noexcept;

// Tests and setup: builds run inside postGlyphAtlasRequest on the caller's
// thread instead, so a frame sees them at once.
void setGlyphAtlasBuildsInline(bool inlineBuilds) noexcept;

// Teardown (any thread but the builder's): drops what is waiting, and waits
// at most waitMs for the builder thread to end. A build still running then
// ends on its own and frees what it made.
void stopGlyphAtlasBuilder(unsigned waitMs) noexcept;
