#pragma once
// Moving a window to a monitor of another DPI (WM_DPICHANGED), the steps every window with
// controls shares once it has recorded the new DPI (native::record_dpi) and made its fonts for
// it: hand the controls the new fonts and take the suggested rectangle. The old fonts may be
// deleted only after replace_font, once no control holds them.

#include <windows.h>

namespace native {

// Every child control of parent (at any depth) that draws with old gets made instead, and
// redraws.
void replace_font(HWND parent, HFONT old, HFONT made);

// Moves and sizes the window to the rectangle WM_DPICHANGED suggests, keeping its z-order.
void take_suggested(HWND window, const RECT& suggested);

}  // namespace native
