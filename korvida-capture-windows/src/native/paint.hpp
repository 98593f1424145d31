#pragma once
// The frame of every WM_PAINT handler.

#include <windows.h>

#include <functional>

namespace native {

// Runs one paint cycle of window (BeginPaint, step, EndPaint) and gives step the cycle's DC.
// EndPaint runs on every path, so the update region is validated even if step throws.
void paint(HWND window, const std::function<void(HDC)>& step);

}  // namespace native
