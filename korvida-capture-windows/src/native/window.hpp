#pragma once
// Thin helpers over windows and controls. Sizes are logical units at 96 DPI unless named pixels;
// every helper runs on the thread that owns the windows it touches.

#include <windows.h>

#include <expected>
#include <string>
#include <string_view>

namespace native {

// The window's DPI, but never below 96: nothing is drawn smaller than at 96 DPI.
UINT dpi(HWND window);

// value * dpi / 96 rounded half up for non-negative values (quotient truncated toward zero).
int scale_at(int value, UINT dpi);
int scale(HWND window, int value);

// "Segoe UI" of the given character height in logical pixels; the caller deletes it.
HFONT font(HWND window, int size, bool bold);

// A visible child control at (0, 0), 1 x 1, with its font set; the handle is returned unchecked.
HWND child(HWND parent, std::string_view class_name, std::string_view text, int id, DWORD style, HFONT font);

// A window at the rectangle (pixels); null on failure.
HWND window(std::string_view class_name, std::string_view title, DWORD style, DWORD ex_style,
            const RECT& rect, HWND parent);

// Registers a window class with the application icon; already registered counts as success.
bool register_class(std::string_view class_name, WNDPROC procedure, LPCWSTR cursor);

// The application icon (resource 1), or the system's default application icon without it.
HICON icon();

// Moves control id of parent to logical coordinates; width and height are at least 1 unit.
void position(HWND parent, int id, int x, int y, int width, int height);

// The client rectangle, all zero when it cannot be read.
RECT client(HWND window);

// Invalidates the whole client area without erasing the background.
void refresh(HWND window);

void set_text(HWND window, std::string_view text);

// The window's text; a lone or misordered surrogate reads as U+FFFD.
std::string text(HWND window);

// Opens a file or folder in the shell. The error text is "Windows Shell (" code ")", not localised.
std::expected<void, std::string> open_path(HWND owner, std::string_view path);

}  // namespace native
