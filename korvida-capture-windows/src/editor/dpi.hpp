#pragma once
// An editor window moved to a monitor of another DPI (WM_DPICHANGED).

#include <windows.h>

namespace editor {

// The window takes the suggested rectangle; a normal window's toolbar gets a font made for the
// new DPI (the old one is deleted once no control holds it) and is laid out again for it.
void follow_dpi(HWND window, UINT dpi, const RECT& suggested);

}  // namespace editor
