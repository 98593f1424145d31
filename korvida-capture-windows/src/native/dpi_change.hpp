#pragma once
// Moving a window to a monitor of another DPI (WM_DPICHANGED), the step every window with
// controls shares once it has recorded the new DPI (native::record_dpi) and made its fonts for
// it: hand the controls the new fonts. The old fonts may be deleted only after replace_font, once
// no control holds them. The window then takes the suggested rectangle with native::move_to.

#include <windows.h>

namespace native {

// Every child control of parent (at any depth) that draws with old gets made instead, and
// redraws.
void replace_font(HWND parent, HFONT old, HFONT made);

}  // namespace native
