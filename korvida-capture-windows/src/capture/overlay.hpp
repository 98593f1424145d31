#pragma once
// The selection overlay: borderless topmost windows of class "Korvida.Selection", one on each
// monitor, together showing the virtual screen frozen while the user drags an area (across
// monitors too) or clicks a window. Main thread.

#include "capture/begin.hpp"

#include <windows.h>

#include <string_view>

namespace capture {

inline constexpr std::string_view selection_class = "Korvida.Selection";

// Makes the overlay's windows, hidden, while the main window leaves the screen: under Wine a window
// the size of the screen takes tens of milliseconds to make, which the user would otherwise wait
// for after the grab. open_overlay shows them; a capture that ends before that destroys them.
void prepare_overlay();

// Grabs the virtual screen and opens the overlay on it for mode (area, window or scrolling). A
// failed grab or a window that cannot be made goes to the shell as a capture failure.
void open_overlay(Mode mode);

// Window procedure of the overlay. The release of the left button, or Enter during a drag,
// finishes the selection; the arrow keys move the pointer by a pixel (ten with Shift); R in area
// mode takes the last area capture's rectangle again. Escape, the right button, closing and a
// cancelled mode (WM_CANCELMODE) end it and bring the main window back.
LRESULT CALLBACK selection_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace capture
