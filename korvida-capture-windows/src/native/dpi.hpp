#pragma once
// DPI scaling: sizes are written in logical units at 96 DPI and converted to pixels here.

#include <windows.h>

namespace native {

// The window's DPI, but never below 96: nothing is drawn smaller than at 96 DPI.
UINT dpi(HWND window);

// value * dpi / 96 rounded half up for non-negative values (quotient truncated toward zero).
int scale_at(int value, UINT dpi);
int scale(HWND window, int value);

}  // namespace native
