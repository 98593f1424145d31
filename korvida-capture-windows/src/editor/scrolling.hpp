#pragma once
// The zoom as a person works it in a normal editor window: the wheel scrolls (Shift+wheel and the
// tilt wheel across), Ctrl+wheel zooms around the pointer, Ctrl+0 fits, Ctrl+1 shows 100 %,
// Ctrl+plus and Ctrl+minus step, and the scroll bars and the zoom level beside the hint line
// follow. Pinned windows always fit and ignore all of it.

#include <windows.h>

#include <string>

namespace editor {

// The two scroll bars and the zoom level, hidden until the zoom needs them.
void add_zoom_controls(HWND window, HFONT font);

// Brings the scroll bars and the zoom level up to date and keeps the scrolled position within
// the image; for after a change of the client size or of the image's size.
void settle(HWND window);

void fit_to_window(HWND window);
void actual_size(HWND window);
// Steps the zoom around the middle of what is shown.
void zoom_step(HWND window, int steps);

// WM_MOUSEWHEEL (across false) and WM_MOUSEHWHEEL (across true).
void wheel(HWND window, WPARAM wparam, LPARAM lparam, bool across);

// WM_HSCROLL (across true) and WM_VSCROLL from the scroll bars.
void scroll_bar(HWND window, bool across, int request);

// "45%": the scale shown, rounded to a whole percent.
std::string zoom_text(double scale);

}  // namespace editor
