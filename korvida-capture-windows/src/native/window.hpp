#pragma once
// Thin helpers over windows and controls. Sizes are logical units at 96 DPI unless named pixels;
// every helper runs on the thread that owns the windows it touches. Owners for windows live in
// native/handles.hpp.

#include <windows.h>

#include <string>
#include <string_view>

namespace native {

// A visible child control at (0, 0), 1 x 1, with its font set; the handle is returned unchecked.
HWND child(HWND parent, std::string_view class_name, std::string_view text, int id, DWORD style, HFONT font);

// A window at the rectangle (pixels); null on failure.
HWND window(std::string_view class_name, std::string_view title, DWORD style, DWORD ex_style, const RECT& rect,
            HWND parent);

// Registers a window class with the application icon, redrawn whole on every size change, plus
// extra class styles (CS_DBLCLKS for double clicks); already registered counts as success.
bool register_class(std::string_view class_name, WNDPROC procedure, LPCWSTR cursor, UINT extra_style = 0);

// The application icon (resource 1), or the system's default application icon without it.
HICON icon();

// Moves control id of parent to logical coordinates; width and height are at least 1 unit.
void position(HWND parent, int id, int x, int y, int width, int height);

// Moves and sizes the window to rect (pixels), keeping its z-order and not activating it: the
// rectangle WM_DPICHANGED suggests, or a pin's new size.
void move_to(HWND window, const RECT& rect);

// The point a mouse message carries in its LPARAM. Its halves are signed: with the mouse captured,
// a pointer left of or above the window reports negative coordinates, and a multi-monitor screen
// has them too.
POINT point_of(LPARAM lparam);

// The client rectangle, all zero when it cannot be read.
RECT client(HWND window);

// Invalidates the whole client area without erasing the background.
void refresh(HWND window);

void set_text(HWND window, std::string_view text);

// The window's text; a lone or misordered surrogate reads as U+FFFD.
std::string text(HWND window);

}  // namespace native
