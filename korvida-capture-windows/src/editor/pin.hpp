#pragma once
// A pinned window's own pointer handling: a drag moves the window, the wheel zooms it around the
// pointer, Ctrl and the wheel fade it, a double click closes it.

#include <windows.h>

namespace editor {

void pin_press(HWND window);
void pin_drag(HWND window);
void pin_release(HWND window);
// The wheel turned by `delta` (WHEEL_DELTA per notch) with the pointer at screen point `pointer`.
void pin_wheel(HWND window, int delta, bool ctrl, POINT pointer);

// Sets the pin's opacity (per cent) on the window.
void set_opacity(HWND window, int percent);

}  // namespace editor
