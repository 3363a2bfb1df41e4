// The two window procedures of a pop-out window and the names and ids they
// share with the window thread. Both procedures run on the window's thread.
#pragma once
#include <windows.h>

#include "core/popout_window.h"

constexpr const wchar_t* kFrameClassName = L"VantorNative_FloatWindow";
constexpr const wchar_t* kContentClassName = L"VantorNative_Content";
constexpr UINT kAlwaysOnTopCommand = 9001;
constexpr UINT kSetTopmostMessage = WM_APP + 1;

LRESULT CALLBACK frameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK contentWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
