#pragma once
// The program's one typeface.

#include "native/handles.hpp"

#include <windows.h>

namespace native {

using Font = GdiObject<HFONT>;

// "Segoe UI" of the given character height in logical pixels at the window's DPI. A font set on
// controls must outlive them: keep it until the window's WM_DESTROY. Null on failure.
Font font(HWND window, int size, bool bold);

}  // namespace native
