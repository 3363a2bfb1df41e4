// Process-wide map from window id to record. Records are reference counted:
// find hands out a shared reference, so a record erased while a frame, an
// export or a late window thread still uses it is freed only when the last of
// them lets go. Nothing frees a record that someone still holds.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/popout_window.h"

using WindowRef = std::shared_ptr<PopoutWindow>;

// Draws a fresh id: 1 first, never reused, never 0.
int32_t drawWindowId() noexcept;

WindowRef registryFind(int32_t id) noexcept;
void registryInsert(int32_t id, WindowRef record);
WindowRef registryErase(int32_t id) noexcept;
// Runs act on the record under registryMutex; act must take no record mutex.
void registryFindAndAct(int32_t id, const std::function<void(PopoutWindow&)>& act) noexcept;

// Constructs a record with the initial values of the window state.
WindowRef makePopoutWindow();
