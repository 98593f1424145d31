#pragma once
// DPI scaling: sizes are written in logical units at 96 DPI and converted to pixels here.

#include <windows.h>

namespace native {

// The window's DPI, but never below 96: nothing is drawn smaller than at 96 DPI. After a
// WM_DPICHANGED recorded with native::record_dpi, the DPI that message gave.
UINT dpi(HWND window);

// From now on native::dpi answers dpi for the window: a WM_DPICHANGED's DPI is the window's, also
// where the system does not report it yet (Wine has one DPI for every monitor). The window's
// WM_DESTROY drops the record with forget_dpi.
void record_dpi(HWND window, UINT dpi);
void forget_dpi(HWND window);

// value * dpi / 96 rounded half up for non-negative values (quotient truncated toward zero).
int scale_at(int value, UINT dpi);
int scale(HWND window, int value);

}  // namespace native
